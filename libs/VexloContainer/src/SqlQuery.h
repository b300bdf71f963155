#pragma once

#include <expected>
#include <string>
#include <vector>

#include "VexloContainer/Error.h"
#include "VexloContainer/FetchRequest.h"

namespace VexloContainer::detail {

/// SQL text built only from this library's table and column names, with its values as
/// parameters to bind in order.
struct SqlQuery {
    std::string sql;
    std::vector<FieldValue> parameters;
};

/// "SELECT id, <every column> FROM <entity> WHERE ... ORDER BY ..., id [LIMIT n]".
/// Fails with invalidRequest when a key is unknown or a value is of the wrong kind.
std::expected<SqlQuery, Error> compileSelect(const FetchSpec& spec, bool withLimit);

/// "SELECT id FROM <entity> WHERE ...".
std::expected<SqlQuery, Error> compileSelectIds(const FetchSpec& spec);

/// The WHERE clause alone ("1" without a predicate).
std::expected<SqlQuery, Error> compileWhere(EntityKind entity, const PredicateNode* predicate);

/// "SELECT id, <every column> FROM <entity> WHERE id = ?".
std::string selectByIdSql(EntityKind entity);

/// Checks a predicate tree against the entity's keys and value kinds.
std::expected<void, Error> validate(EntityKind entity, const PredicateNode* predicate);

} // namespace VexloContainer::detail
