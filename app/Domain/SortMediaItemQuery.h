#pragma once

#include <vector>

#include "Domain/SortMediaItemType.h"
#include "Foundation/UrlQueryItem.h"

namespace VexloDomain {

/// The sort as the catalogue list request takes it: "sortBy" with the field key, then "order"
/// ("asc" or "desc"). Thread contract: any thread.
std::vector<Foundation::UrlQueryItem> sortQueryItems(const SortMediaItemType& sort);

} // namespace VexloDomain
