/*
 * Holds the arithmetic of the paged grid and keeps no state: the current page comes in as an
 * argument and the next one goes back as the result.
 */
#include "Catalogue/ClassPaging.h"

#include <cmath>

namespace VexloCatalogue::ClassPaging {

std::optional<std::int64_t> nextPageIfNeeded(std::span<const std::shared_ptr<VexloContainer::MediaItem>> results,
                                             const VexloContainer::MediaItem* item, std::int64_t page, float size)
{
    auto position = std::int64_t(size);
    for (std::size_t index = 0; index < results.size(); ++index) {
        if (results[index].get() == item) {
            position = std::int64_t(index);
            break;
        }
    }
    const float q = float(position) / size;
    if (std::int64_t(std::trunc(q)) < page) {
        return std::nullopt;
    }
    // With size 15 and page 1, index 20 gives q = 1.33, so 2 is returned.
    return std::int64_t(std::ceil(q));
}

int gridColumns(std::optional<double> width)
{
    if (!width) {
        return 4;
    }
    return int(std::round(*width / 420.0));
}

} // namespace VexloCatalogue::ClassPaging
