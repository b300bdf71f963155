#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "VexloContainer/EntityKind.h"
#include "VexloContainer/FieldValue.h"
#include "VexloContainer/VexloContainerExport.h"

namespace VexloContainer {

/// How a predicate compares an attribute with a value.
enum class Comparison { equal, notEqual, less, lessOrEqual, greater, greaterOrEqual };

namespace detail {

/// The untyped expression tree behind Predicate<Entity>; keys are attribute indices of the
/// entity. The store compiles it to SQL with bound parameters and also evaluates it in memory
/// for the unsaved objects of a context.
struct VEXLOCONTAINER_EXPORT PredicateNode {
    enum class Kind { compare, isNull, isNotNull, inList, related, allOf, anyOf, negation };
    Kind kind = Kind::compare;
    int key = -1;
    Comparison comparison = Comparison::equal;
    FieldValue value;
    std::vector<FieldValue> values;
    /// For `related`: `key` is a to-one link; the linked record's `relatedKey` is compared.
    EntityKind relatedEntity = EntityKind::Activity;
    int relatedKey = -1;
    std::vector<std::shared_ptr<const PredicateNode>> children;
};

} // namespace detail

/// A typed condition on records of `Entity`, built from the entity's `Key` enumeration and
/// values; combined with `&&`, `||` and `!`. Values are always bound as parameters: no text
/// ever becomes SQL. Thread contract: an immutable value; any thread.
template <class Entity>
class VEXLOCONTAINER_EXPORT Predicate {
public:
    using Key = typename Entity::Key;

    template <class Value>
    static Predicate compare(Key key, Comparison comparison, const Value& value)
    {
        detail::PredicateNode node;
        node.kind = detail::PredicateNode::Kind::compare;
        node.key = static_cast<int>(key);
        node.comparison = comparison;
        node.value = detail::toFieldValue(value);
        return Predicate(std::move(node));
    }
    template <class Value>
    static Predicate equal(Key key, const Value& value)
    {
        return compare(key, Comparison::equal, value);
    }
    template <class Value>
    static Predicate notEqual(Key key, const Value& value)
    {
        return compare(key, Comparison::notEqual, value);
    }
    /// `lower <= key <= upper`, both ends included.
    template <class Value>
    static Predicate between(Key key, const Value& lower, const Value& upper)
    {
        return compare(key, Comparison::greaterOrEqual, lower) && compare(key, Comparison::lessOrEqual, upper);
    }
    /// The attribute (or link) is empty ("key == nil").
    static Predicate isNull(Key key) { return unary(detail::PredicateNode::Kind::isNull, key); }
    /// The attribute (or link) is set ("key != nil").
    static Predicate isNotNull(Key key) { return unary(detail::PredicateNode::Kind::isNotNull, key); }
    /// The attribute equals one of the values (an empty list matches nothing).
    template <class Value>
    static Predicate in(Key key, const std::vector<Value>& values)
    {
        detail::PredicateNode node;
        node.kind = detail::PredicateNode::Kind::inList;
        node.key = static_cast<int>(key);
        for (const auto& value : values) {
            node.values.push_back(detail::toFieldValue(value));
        }
        return Predicate(std::move(node));
    }
    /// Compares an attribute of the record that the to-one link `link` points to
    /// ("link.relatedKey == value"); a record without a link does not match.
    template <class Related, class Value>
    static Predicate related(Key link, typename Related::Key relatedKey, Comparison comparison, const Value& value)
    {
        detail::PredicateNode node;
        node.kind = detail::PredicateNode::Kind::related;
        node.key = static_cast<int>(link);
        node.relatedEntity = Related::entityKind;
        node.relatedKey = static_cast<int>(relatedKey);
        node.comparison = comparison;
        node.value = detail::toFieldValue(value);
        return Predicate(std::move(node));
    }

    friend Predicate operator&&(const Predicate& lhs, const Predicate& rhs)
    {
        return combine(detail::PredicateNode::Kind::allOf, lhs, rhs);
    }
    friend Predicate operator||(const Predicate& lhs, const Predicate& rhs)
    {
        return combine(detail::PredicateNode::Kind::anyOf, lhs, rhs);
    }
    friend Predicate operator!(const Predicate& operand)
    {
        detail::PredicateNode node;
        node.kind = detail::PredicateNode::Kind::negation;
        node.children.push_back(operand.m_node);
        return Predicate(std::move(node));
    }

    [[nodiscard]] const std::shared_ptr<const detail::PredicateNode>& node() const noexcept { return m_node; }

private:
    explicit Predicate(detail::PredicateNode node)
        : m_node(std::make_shared<const detail::PredicateNode>(std::move(node)))
    {}
    static Predicate unary(detail::PredicateNode::Kind kind, Key key)
    {
        detail::PredicateNode node;
        node.kind = kind;
        node.key = static_cast<int>(key);
        return Predicate(std::move(node));
    }
    static Predicate combine(detail::PredicateNode::Kind kind, const Predicate& lhs, const Predicate& rhs)
    {
        detail::PredicateNode node;
        node.kind = kind;
        node.children = {lhs.m_node, rhs.m_node};
        return Predicate(std::move(node));
    }

    std::shared_ptr<const detail::PredicateNode> m_node;
};

} // namespace VexloContainer
