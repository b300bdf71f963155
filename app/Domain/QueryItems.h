#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "Domain/TypeOfFilters.h"
#include "Foundation/UrlQueryItem.h"
#include "VexloContainer/MediaItem.h"
#include "VexloContainer/Predicate.h"

namespace VexloDomain {

/// One active catalogue filter: the query item the server receives and the typed predicate that
/// narrows the stored classes the same way (values are bound, never spliced into SQL).
/// Thread contract: built and changed on the main thread; a shared copy may be read anywhere.
class QueryItems {
public:
    using ClassPredicate = VexloContainer::Predicate<VexloContainer::MediaItem>;

    QueryItems(TypeOfFilters type, Foundation::UrlQueryItem query, std::optional<ClassPredicate> predicate,
               bool isEnabled = true)
        : type(type), m_query(std::move(query)), m_predicate(std::move(predicate)), isEnabled(isEnabled)
    {}

    TypeOfFilters type;
    [[nodiscard]] const Foundation::UrlQueryItem& query() const noexcept { return m_query; }
    [[nodiscard]] const std::optional<ClassPredicate>& predicate() const noexcept { return m_predicate; }
    void setEnabled(bool enabled) noexcept { isEnabled = enabled; }

private:
    Foundation::UrlQueryItem m_query;
    std::optional<ClassPredicate> m_predicate;

public:
    bool isEnabled;
};

/// A set of filters keyed by their type: two items of one type are the same member.
/// Thread contract: a plain value; any thread.
class QueryItemsSet {
public:
    /// Adds `item` unless one of its type is present (which is kept).
    void insert(std::shared_ptr<const QueryItems> item) { m_items.try_emplace(item->type, std::move(item)); }
    /// Adds `item`, replacing the one of its type.
    void update(std::shared_ptr<const QueryItems> item) { m_items.insert_or_assign(item->type, std::move(item)); }
    void remove(TypeOfFilters type) { m_items.erase(type); }
    [[nodiscard]] bool empty() const noexcept { return m_items.empty(); }
    [[nodiscard]] std::size_t size() const noexcept { return m_items.size(); }
    [[nodiscard]] std::shared_ptr<const QueryItems> find(TypeOfFilters type) const;

    /// Every member's query item, whether enabled or not (the filters service removes what is off).
    [[nodiscard]] std::vector<Foundation::UrlQueryItem> queries() const;
    /// Every member's predicate joined by AND; none when no member narrows the stored classes.
    [[nodiscard]] std::optional<QueryItems::ClassPredicate> predicate() const;
    /// For the debug log: the filter types and their query items.
    [[nodiscard]] std::string description() const;

private:
    std::map<TypeOfFilters, std::shared_ptr<const QueryItems>> m_items;
};

} // namespace VexloDomain
