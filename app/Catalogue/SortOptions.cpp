/*
 * Maps sort criteria to selector positions, label keys and request values, and positions back to
 * sorts. One table serves both directions of the position mapping, while keys and directions are
 * taken from the domain's own query items so that the two cannot drift apart.
 */
#include "Catalogue/SortOptions.h"

#include <array>

#include "Domain/SortMediaItemQuery.h"

namespace VexloCatalogue::SortOptions {

using Criterion = VexloDomain::SortMediaItemType::Criterion;

namespace {
// The index in this array is the type order, so moving an entry moves its row; its length must
// match `typeOrderCount`.
constexpr std::array byTypeOrder{Criterion::indexOrder, Criterion::title, Criterion::duration, Criterion::level,
                                 Criterion::instructorName};
} // namespace

std::string sortKey(const VexloDomain::SortMediaItemType& sort)
{
    // Item 0 carries the sort field and item 1 the direction; a missing value becomes an empty
    // string.
    return VexloDomain::sortQueryItems(sort).at(0).value.value_or("");
}

std::string order(const VexloDomain::SortMediaItemType& sort)
{
    return VexloDomain::sortQueryItems(sort).at(1).value.value_or("");
}

const char* nameKey(Criterion criterion)
{
    switch (criterion) {
    case Criterion::title:
        return "sort_by_title_label";
    case Criterion::duration:
        return "sort_by_duration_label";
    case Criterion::indexOrder:
        return "sort_by_date_label";
    case Criterion::level:
        return "sort_by_level_label";
    case Criterion::instructorName:
        return "sort_by_instructorName_label";
    }
    return "";
}

int typeOrder(Criterion criterion)
{
    for (std::size_t index = 0; index < byTypeOrder.size(); ++index) {
        if (byTypeOrder[index] == criterion) {
            return int(index);
        }
    }
    // A criterion absent from the table gets 0, the same position as `indexOrder`.
    return 0;
}

std::optional<VexloDomain::SortMediaItemType> fromTypeOrder(int typeOrder, bool isAsc)
{
    // Positions -1 and 5 both give none, so the selector's "nothing chosen" value is accepted
    // here.
    if (typeOrder < 0 || typeOrder >= int(byTypeOrder.size())) {
        return std::nullopt;
    }
    return VexloDomain::SortMediaItemType{byTypeOrder.at(std::size_t(typeOrder)), isAsc};
}

} // namespace VexloCatalogue::SortOptions
