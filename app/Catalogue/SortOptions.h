#pragma once

#include <optional>
#include <string>

#include "Domain/SortMediaItemType.h"

/// The catalogue's sort choices as the sort selector offers them: by type order (date first,
/// then title, duration, level, instructor), with the field key the service sorts by and the
/// string-table key of the field's name. Thread contract: plain functions; any thread.
namespace VexloCatalogue::SortOptions {

inline constexpr int typeOrderCount = 5;

/// "title", "duration", "indexOrder", "level" or "instructor.name".
std::string sortKey(const VexloDomain::SortMediaItemType& sort);
/// "asc" or "desc".
std::string order(const VexloDomain::SortMediaItemType& sort);
/// "sort_by_title_label" ... ("sort_by_date_label" for the catalogue order).
const char* nameKey(VexloDomain::SortMediaItemType::Criterion criterion);
/// The position in the selector: indexOrder 0, title 1, duration 2, level 3, instructor 4.
int typeOrder(VexloDomain::SortMediaItemType::Criterion criterion);
/// The sort at `typeOrder` in the selector; none outside 0 to 4.
std::optional<VexloDomain::SortMediaItemType> fromTypeOrder(int typeOrder, bool isAsc);

} // namespace VexloCatalogue::SortOptions
