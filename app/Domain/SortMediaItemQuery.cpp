/*
 * Maps a sort criterion to its field key and pairs it with the direction: title descending gives
 * sortBy=title, order=desc.
 */
#include "Domain/SortMediaItemQuery.h"

namespace VexloDomain {

namespace {
const char* fieldKey(SortMediaItemType::Criterion criterion)
{
    switch (criterion) {
    case SortMediaItemType::Criterion::title:
        return "title";
    case SortMediaItemType::Criterion::duration:
        return "duration";
    case SortMediaItemType::Criterion::indexOrder:
        return "indexOrder";
    case SortMediaItemType::Criterion::level:
        return "level";
    case SortMediaItemType::Criterion::instructorName:
        return "instructor.name";
    }
    // Only a value outside the enumerators gets here; it falls back to the key of the default
    // criterion.
    return "indexOrder";
}
} // namespace

std::vector<Foundation::UrlQueryItem> sortQueryItems(const SortMediaItemType& sort)
{
    return {{"sortBy", fieldKey(sort.criterion)}, {"order", sort.isAsc ? "asc" : "desc"}};
}

} // namespace VexloDomain
