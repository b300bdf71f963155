#pragma once

#include <functional>
#include <optional>

#include "VexloContainer/FetchRequest.h"

namespace VexloContainer::detail {

/// Orders values as SQLite does: none < numbers (integers and reals compared by value) < texts
/// (byte order) < bytes (byte order). Returns <0, 0 or >0.
int compareValues(const FieldValue& lhs, const FieldValue& rhs);

/// SQL's three-valued comparison: none when either side is empty.
std::optional<bool> evaluateComparison(const FieldValue& lhs, Comparison comparison, const FieldValue& rhs);

/// Reads a value of a linked record (its entity, its row, a key) for `related` predicates.
using RelatedValueReader = std::function<FieldValue(EntityKind, std::int64_t row, int key)>;

/// Evaluates a predicate on in-memory values, with SQL's semantics for empty values.
bool evaluatePredicate(const PredicateNode* predicate, const std::vector<FieldValue>& values,
                       const RelatedValueReader& related);

} // namespace VexloContainer::detail
