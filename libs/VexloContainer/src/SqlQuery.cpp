/*
 * Turns fetch specs and predicate trees into SQL text with a matching list of parameters.
 * appendWhere walks the tree, checks keys and values against the entity's description and writes
 * the condition; compileWhere starts that walk, and the select builders wrap its result. Values go
 * in as ? marks and into parameters in the same left-to-right order, so text and list have to be
 * extended together. A request that does not fit the description ends as an invalidRequest error.
 */
#include "SqlQuery.h"

#include "EntityDescription.h"

namespace VexloContainer::detail {

namespace {

std::string quoted(std::string_view name)
{
    return quotedIdentifier(name);
}

const char* sqlOperator(Comparison comparison)
{
    switch (comparison) {
    case Comparison::equal:
        return " = ";
    case Comparison::notEqual:
        return " <> ";
    case Comparison::less:
        return " < ";
    case Comparison::lessOrEqual:
        return " <= ";
    case Comparison::greater:
        return " > ";
    case Comparison::greaterOrEqual:
        return " >= ";
    }
    return " = ";
}

Error invalid(std::string message)
{
    return Error::make(Error::Code::invalidRequest, std::move(message));
}

std::expected<const AttributeDescription*, Error> attributeOf(EntityKind entity, int key)
{
    const auto* attribute = describe(entity).attribute(key);
    if (attribute == nullptr) {
        return std::unexpected(invalid("unknown key of " + std::string(entityName(entity))));
    }
    return attribute;
}

std::expected<void, Error> checkValue(const AttributeDescription& attribute, const FieldValue& value)
{
    if (!acceptsValue(attribute, value)) {
        return std::unexpected(invalid("a value of the wrong kind for " + std::string(attribute.name)));
    }
    return {};
}

// Appends one parenthesised condition to query and calls itself for child nodes. The brackets keep
// the tree's grouping: an anyOf inside an allOf gives ((a = ?) AND ((b = ?) OR (c = ?))). On
// failure query may be left half written, so the caller has to drop it.
std::expected<void, Error> appendWhere(EntityKind entity, const PredicateNode& node, SqlQuery& query)
{
    using Kind = PredicateNode::Kind;
    switch (node.kind) {
    case Kind::compare:
    case Kind::isNull:
    case Kind::isNotNull:
    case Kind::inList: {
        auto attribute = attributeOf(entity, node.key);
        if (!attribute) {
            return std::unexpected(attribute.error());
        }
        const std::string column = quoted((*attribute)->name);
        // Null tests have their own kinds because in SQL a comparison with NULL is neither true
        // nor false; for the same reason a row with a null column matches neither equal nor
        // notEqual.
        if (node.kind == Kind::isNull || node.kind == Kind::isNotNull) {
            query.sql += "(" + column + (node.kind == Kind::isNull ? " IS NULL)" : " IS NOT NULL)");
            return {};
        }
        if (node.kind == Kind::inList) {
            // Nothing is in an empty list, so the condition is a constant false.
            if (node.values.empty()) {
                query.sql += "(0)";
                return {};
            }
            query.sql += "(" + column + " IN (";
            for (std::size_t index = 0; index < node.values.size(); ++index) {
                if (auto checked = checkValue(**attribute, node.values[index]); !checked) {
                    return checked;
                }
                query.sql += index == 0 ? "?" : ", ?";
                query.parameters.push_back(node.values[index]);
            }
            query.sql += "))";
            return {};
        }
        if (auto checked = checkValue(**attribute, node.value); !checked) {
            return checked;
        }
        query.sql += "(" + column + sqlOperator(node.comparison) + "?)";
        query.parameters.push_back(node.value);
        return {};
    }
    case Kind::related: {
        auto link = attributeOf(entity, node.key);
        if (!link) {
            return std::unexpected(link.error());
        }
        if ((*link)->kind != AttributeKind::link || (*link)->target != node.relatedEntity) {
            return std::unexpected(invalid(std::string((*link)->name) + " is not a link to that entity"));
        }
        auto target = attributeOf(node.relatedEntity, node.relatedKey);
        if (!target) {
            return std::unexpected(target.error());
        }
        if (auto checked = checkValue(**target, node.value); !checked) {
            return checked;
        }
        // Keeps the rows whose linked record passes the comparison, for samples perhaps activity
        // IN (SELECT id FROM Activity WHERE startTime1970 > ?). A row with a null link does not
        // match, even for notEqual.
        query.sql += "(";
        query.sql += quoted((*link)->name);
        query.sql += " IN (SELECT id FROM ";
        query.sql += quoted(entityName(node.relatedEntity));
        query.sql += " WHERE ";
        query.sql += quoted((*target)->name);
        query.sql += sqlOperator(node.comparison);
        query.sql += "?))";
        query.parameters.push_back(node.value);
        return {};
    }
    case Kind::allOf:
    case Kind::anyOf: {
        query.sql += "(";
        for (std::size_t index = 0; index < node.children.size(); ++index) {
            if (index > 0) {
                query.sql += node.kind == Kind::allOf ? " AND " : " OR ";
            }
            if (auto appended = appendWhere(entity, *node.children[index], query); !appended) {
                return appended;
            }
        }
        // An empty allOf becomes (1) and holds for any row; an empty anyOf becomes (0) and holds
        // for none.
        query.sql += node.children.empty() ? (node.kind == Kind::allOf ? "1)" : "0)") : ")";
        return {};
    }
    case Kind::negation: {
        if (node.children.size() != 1) {
            return std::unexpected(invalid("a negation takes one operand"));
        }
        // A child that comes out NULL stays NULL under NOT, so such rows are left out of the
        // negation as well.
        query.sql += "(NOT ";
        if (auto appended = appendWhere(entity, *node.children.front(), query); !appended) {
            return appended;
        }
        query.sql += ")";
        return {};
    }
    }
    return std::unexpected(invalid("unknown predicate"));
}

// The id comes first and the attributes follow in description order; readRow relies on this when
// it skips column 0.
std::string columnList(EntityKind entity)
{
    std::string columns = "id";
    for (const auto& attribute : describe(entity).attributes) {
        columns += ", " + quoted(attribute.name);
    }
    return columns;
}

} // namespace

std::expected<SqlQuery, Error> compileWhere(EntityKind entity, const PredicateNode* predicate)
{
    SqlQuery query;
    // WHERE 1 keeps each row, so callers can write WHERE without asking whether there is a
    // predicate.
    if (predicate == nullptr) {
        query.sql = "1";
        return query;
    }
    if (auto appended = appendWhere(entity, *predicate, query); !appended) {
        return std::unexpected(appended.error());
    }
    return query;
}

std::expected<void, Error> validate(EntityKind entity, const PredicateNode* predicate)
{
    // The text is thrown away; a predicate passes here exactly when compileWhere accepts it.
    auto compiled = compileWhere(entity, predicate);
    if (!compiled) {
        return std::unexpected(compiled.error());
    }
    return {};
}

std::expected<SqlQuery, Error> compileSelect(const FetchSpec& spec, bool withLimit)
{
    auto where = compileWhere(spec.entity, spec.predicate.get());
    if (!where) {
        return where;
    }
    SqlQuery query;
    query.sql =
        "SELECT " + columnList(spec.entity) + " FROM " + quoted(entityName(spec.entity)) + " WHERE " + where->sql;
    query.parameters = std::move(where->parameters);
    query.sql += " ORDER BY ";
    // Each term ends in a comma because id follows in any case: sorting by startTime1970
    // descending gives startTime1970 DESC, id ASC. The id breaks ties, so rows with equal sort
    // values come back in a fixed order.
    for (const auto& [key, ascending] : spec.sort) {
        auto attribute = attributeOf(spec.entity, key);
        if (!attribute) {
            return std::unexpected(attribute.error());
        }
        query.sql += quoted((*attribute)->name) + (ascending ? " ASC, " : " DESC, ");
    }
    query.sql += "id ASC";
    // A limit of 0 adds no LIMIT clause. The parameter goes last, as its mark stands after those
    // of the WHERE part.
    if (withLimit && spec.fetchLimit > 0) {
        query.sql += " LIMIT ?";
        query.parameters.emplace_back(static_cast<std::int64_t>(spec.fetchLimit));
    }
    return query;
}

std::expected<SqlQuery, Error> compileSelectIds(const FetchSpec& spec)
{
    // The spec's sort order and limit have no effect here; the query asks for the plain set of
    // matching ids.
    auto where = compileWhere(spec.entity, spec.predicate.get());
    if (!where) {
        return where;
    }
    SqlQuery query;
    query.sql = "SELECT id FROM " + quoted(entityName(spec.entity)) + " WHERE " + where->sql;
    query.parameters = std::move(where->parameters);
    return query;
}

std::string selectByIdSql(EntityKind entity)
{
    return "SELECT " + columnList(entity) + " FROM " + quoted(entityName(entity)) + " WHERE id = ?";
}

} // namespace VexloContainer::detail
