/*
 * Orders field values of different storage kinds and evaluates fetch predicates against a record's
 * values in memory. compareValues ranks the two kinds first and looks at the contents just when
 * the ranks agree; evaluateComparison turns its sign into true or false, or into none when a side
 * is empty. evaluate walks the predicate tree recursively and combines those three-valued results,
 * and evaluatePredicate turns the final answer into a plain accept or reject.
 */
#include "ValueOrder.h"

#include <algorithm>
#include <cstring>

namespace VexloContainer::detail {

namespace {

// Indexes 1 (integer) and 2 (real) share a rank, so they are compared by value and not by kind.
// The numbers follow the order of FieldValue's alternatives: reordering those means changing this
// switch too.
int storageRank(const FieldValue& value)
{
    switch (value.index()) {
    case 0:
        return 0;
    case 1:
    case 2:
        return 1;
    case 3:
        return 2;
    default:
        return 3;
    }
}

// Both sides must hold a number, which the equal rank 1 in compareValues ensures; std::get throws
// on another alternative.
int compareNumbers(const FieldValue& lhs, const FieldValue& rhs)
{
    // Two integers stay integers, because a double holds whole numbers exactly only up to 2^53:
    // 9007199254740993 and 9007199254740992 would compare equal after conversion.
    if (lhs.index() == 1 && rhs.index() == 1) {
        const auto a = std::get<std::int64_t>(lhs);
        const auto b = std::get<std::int64_t>(rhs);
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    const double a = lhs.index() == 1 ? static_cast<double>(std::get<std::int64_t>(lhs)) : std::get<double>(lhs);
    const double b = rhs.index() == 1 ? static_cast<double>(std::get<std::int64_t>(rhs)) : std::get<double>(rhs);
    return a < b ? -1 : (a > b ? 1 : 0);
}

template <class Bytes>
int compareBytes(const Bytes& a, const Bytes& b)
{
    const std::size_t common = std::min(a.size(), b.size());
    // An empty vector's data() may be null, which memcmp must not be given; with an empty side the
    // lengths alone decide.
    if (common > 0) {
        if (const int order = std::memcmp(a.data(), b.data(), common); order != 0) {
            // memcmp promises just a sign, so it is reduced to -1 or 1. It compares bytes as
            // unsigned, so 0x80 sorts after 0x7F.
            return order < 0 ? -1 : 1;
        }
    }
    // With an equal common part the shorter side comes first: "ab" before "abc".
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

} // namespace

int compareValues(const FieldValue& lhs, const FieldValue& rhs)
{
    const int lhsRank = storageRank(lhs);
    const int rhsRank = storageRank(rhs);
    if (lhsRank != rhsRank) {
        return lhsRank < rhsRank ? -1 : 1;
    }
    switch (lhsRank) {
    // Two empty values tie for ordering, although evaluateComparison calls their equality unknown.
    case 0:
        return 0;
    case 1:
        return compareNumbers(lhs, rhs);
    case 2:
        return compareBytes(std::get<std::string>(lhs), std::get<std::string>(rhs));
    default:
        return compareBytes(std::get<std::vector<std::uint8_t>>(lhs), std::get<std::vector<std::uint8_t>>(rhs));
    }
}

std::optional<bool> evaluateComparison(const FieldValue& lhs, Comparison comparison, const FieldValue& rhs)
{
    if (lhs.index() == 0 || rhs.index() == 0) {
        return std::nullopt;
    }
    const int order = compareValues(lhs, rhs);
    switch (comparison) {
    case Comparison::equal:
        return order == 0;
    case Comparison::notEqual:
        return order != 0;
    case Comparison::less:
        return order < 0;
    case Comparison::lessOrEqual:
        return order <= 0;
    case Comparison::greater:
        return order > 0;
    case Comparison::greaterOrEqual:
        return order >= 0;
    }
    return std::nullopt;
}

namespace {

// Three-valued logic as SQL: none is "unknown".
std::optional<bool> evaluate(const PredicateNode& node, const std::vector<FieldValue>& values,
                             const RelatedValueReader& related)
{
    using Kind = PredicateNode::Kind;
    // A negative key or one past the end reads as an empty value. The static object keeps the
    // returned reference valid after the call.
    const auto valueAt = [&values](int key) -> const FieldValue& {
        static const FieldValue none;
        return key >= 0 && static_cast<std::size_t>(key) < values.size() ? values[static_cast<std::size_t>(key)] : none;
    };
    switch (node.kind) {
    case Kind::compare:
        return evaluateComparison(valueAt(node.key), node.comparison, node.value);
    case Kind::isNull:
        return valueAt(node.key).index() == 0;
    case Kind::isNotNull:
        return valueAt(node.key).index() != 0;
    case Kind::inList: {
        const FieldValue& value = valueAt(node.key);
        if (value.index() == 0) {
            // An empty list holds nothing to compare with, so the answer is false and not unknown.
            return node.values.empty() ? std::optional<bool>(false) : std::nullopt;
        }
        return std::ranges::any_of(node.values, [&value](const FieldValue& candidate) {
            return evaluateComparison(value, Comparison::equal, candidate).value_or(false);
        });
    }
    case Kind::related: {
        const FieldValue& link = valueAt(node.key);
        // The link must hold an integer row; an empty link or an absent reader makes the result
        // unknown.
        if (link.index() != 1 || !related) {
            return std::nullopt;
        }
        return evaluateComparison(related(node.relatedEntity, std::get<std::int64_t>(link), node.relatedKey),
                                  node.comparison, node.value);
    }
    case Kind::allOf: {
        // False decides at once, while unknown is just remembered, since a later false overrides
        // it: {unknown, false} gives false, {unknown, true} gives unknown. No children gives true.
        std::optional<bool> result = true;
        for (const auto& child : node.children) {
            const auto value = evaluate(*child, values, related);
            if (value == false) {
                return false;
            }
            if (!value) {
                result = std::nullopt;
            }
        }
        return result;
    }
    case Kind::anyOf: {
        // The mirror of allOf: {unknown, true} gives true, {unknown, false} gives unknown, and no
        // children gives false.
        std::optional<bool> result = false;
        for (const auto& child : node.children) {
            const auto value = evaluate(*child, values, related);
            if (value == true) {
                return true;
            }
            if (!value) {
                result = std::nullopt;
            }
        }
        return result;
    }
    case Kind::negation: {
        if (node.children.size() != 1) {
            return std::nullopt;
        }
        const auto value = evaluate(*node.children.front(), values, related);
        // The negation of unknown stays unknown, so a record with an empty value matches neither a
        // comparison nor its negation.
        return value ? std::optional<bool>(!*value) : std::nullopt;
    }
    }
    return std::nullopt;
}

} // namespace

bool evaluatePredicate(const PredicateNode* predicate, const std::vector<FieldValue>& values,
                       const RelatedValueReader& related)
{
    // No predicate accepts the record; an unknown result rejects it, as a WHERE clause does.
    return predicate == nullptr || evaluate(*predicate, values, related).value_or(false);
}

} // namespace VexloContainer::detail
