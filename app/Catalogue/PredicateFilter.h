#pragma once

#include <cstddef>
#include <functional>

#include "Domain/QueryItems.h"
#include "Domain/TypeOfFilters.h"

namespace VexloCatalogue {

/// A filter of the catalogue's vocabulary as a store-side match only: its type, the match on the
/// stored classes, and whether it is in force (not at first). Equal, and hashed, by type alone.
/// Thread contract: a plain value; any thread.
class PredicateFilter {
public:
    PredicateFilter(VexloDomain::TypeOfFilters type, VexloDomain::QueryItems::ClassPredicate predicate)
        : type(type), predicate(std::move(predicate))
    {}

    VexloDomain::TypeOfFilters type;
    VexloDomain::QueryItems::ClassPredicate predicate;
    bool isEnabled = false;

    friend bool operator==(const PredicateFilter& lhs, const PredicateFilter& rhs) { return lhs.type == rhs.type; }
};

} // namespace VexloCatalogue

template <>
struct std::hash<VexloCatalogue::PredicateFilter> {
    std::size_t operator()(const VexloCatalogue::PredicateFilter& filter) const noexcept
    {
        return std::hash<VexloDomain::TypeOfFilters>{}(filter.type);
    }
};
