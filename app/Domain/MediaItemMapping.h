#pragma once

#include <expected>
#include <memory>
#include <vector>

#include "Domain/MappingError.h"
#include "Reactive/AnyPublisher.h"
#include "Reactive/Never.h"
#include "VexloDezedozApi/MediaItemDTO.h"
#include "VexloDezedozApi/ShortMediaItemDTO.h"

namespace VexloContainer {
class MediaItem;
class ObjectContext;
} // namespace VexloContainer

/// Received class records into stored classes, one stored class per class identifier. Nothing
/// here saves: the caller saves the context. A record with a value the store cannot hold is
/// refused whole, before anything of it is written (no empty class is left behind either).
/// Thread contract: the update functions run on the class's context queue; toMediaItems from
/// any thread (it waits for the context's queue).
namespace VexloDomain::MediaItemMapping {

/// Whether a received `indexOrder` is stored: the catalogue order is a 16-bit position, and the
/// service marks classes outside the order with larger numbers, which leave the stored one.
inline constexpr std::int64_t indexOrderLimit = 32767;

/// Maps a page of short records into `context`: each is found by identifier or inserted, then
/// filled. Runs during the call on the context's queue. The publisher replays one
/// MappedRecords (the stored classes in the records' order, a record listed twice giving its
/// class twice; the refused records by position) and finishes; an empty page does not touch
/// the context.
Reactive::AnyPublisher<MappedRecords<VexloContainer::MediaItem>, Reactive::Never>
toMediaItems(const std::vector<VexloDezedozApi::ShortMediaItemDTO>& records,
             const std::shared_ptr<VexloContainer::ObjectContext>& context);

/// Checks a short record against the store's widths (an indexOrder below -32768 is refused).
std::expected<void, MappingError> validate(const VexloDezedozApi::ShortMediaItemDTO& record);
/// Checks a full record: indexOrder as above, rateCount within 16 bits, every block.
std::expected<void, MappingError> validate(const VexloDezedozApi::MediaItemDTO& record);

/// Fills `item` from a short record (uuid, title, indexOrder, big and small thumbnails, class
/// type, duration, JSON address, language, level, polyline, instructor). Fails as validate()
/// with `item` untouched.
std::expected<void, MappingError> updateFromShortMediaItemDTO(VexloContainer::MediaItem& item,
                                                              const VexloDezedozApi::ShortMediaItemDTO& record);

/// Fills `item` from a full record and rebuilds its blocks: the old ones are deleted from
/// `context`, the received ones laid end to end from second 0 and ordered by end second.
/// Fails as validate() with `item` untouched.
std::expected<void, MappingError> updateFromMediaItemDTO(const std::shared_ptr<VexloContainer::MediaItem>& item,
                                                         const VexloDezedozApi::MediaItemDTO& record,
                                                         const std::shared_ptr<VexloContainer::ObjectContext>& context);

} // namespace VexloDomain::MediaItemMapping
