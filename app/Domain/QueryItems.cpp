/*
 * Looks up and combines filters held in a map ordered by type, so queries, predicates and log text
 * come out in type order, whatever the order of insertion.
 */
#include "Domain/QueryItems.h"

namespace VexloDomain {

std::shared_ptr<const QueryItems> QueryItemsSet::find(TypeOfFilters type) const
{
    const auto found = m_items.find(type);
    return found == m_items.end() ? nullptr : found->second;
}

std::vector<Foundation::UrlQueryItem> QueryItemsSet::queries() const
{
    std::vector<Foundation::UrlQueryItem> result;
    result.reserve(m_items.size());
    for (const auto& [type, item] : m_items) {
        result.push_back(item->query());
    }
    return result;
}

std::optional<QueryItems::ClassPredicate> QueryItemsSet::predicate() const
{
    std::optional<QueryItems::ClassPredicate> result;
    for (const auto& [type, item] : m_items) {
        if (!item->predicate()) {
            continue;
        }
        // The first predicate found starts the result and later ones are joined to it; members
        // without one were skipped above.
        result = result ? (*result && *item->predicate()) : *item->predicate();
    }
    return result;
}

std::string QueryItemsSet::description() const
{
    std::string text = "[";
    for (const auto& [type, item] : m_items) {
        // The text starts as a lone bracket, so a size above 1 means a member precedes this one.
        if (text.size() > 1) {
            text += ", ";
        }
        text += item->query().name + "=" + item->query().value.value_or("");
    }
    return text + "]";
}

} // namespace VexloDomain
