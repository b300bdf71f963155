#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace VexloContainer {
class MediaItem;
}

/// The paged class grid's rules: which page a cell coming into view asks for, and how many
/// column slots a width gives. Thread contract: plain functions; the main thread (records).
namespace VexloCatalogue::ClassPaging {

/// The catalogue's paging step: a cell coming into view past this many classes asks for more.
inline constexpr float pageSize = 15.0F;

/// The page to write when `item` comes into view, or none. i is the item's position in
/// `results` (by identity), or the page size when it is not there; q = i / size; when q's
/// integer part is at least `page`, q rounded up is written (also when it equals `page`).
std::optional<std::int64_t> nextPageIfNeeded(std::span<const std::shared_ptr<VexloContainer::MediaItem>> results,
                                             const VexloContainer::MediaItem* item, std::int64_t page,
                                             float size = pageSize);

/// Column slots for a grid `width` points wide: round(width / 420), halves away from zero; 4
/// without a width.
int gridColumns(std::optional<double> width);

} // namespace VexloCatalogue::ClassPaging
