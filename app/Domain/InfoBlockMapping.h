#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <string_view>

#include "Domain/MappingError.h"
#include "VexloDezedozApi/InfoBlockDTO.h"

namespace VexloContainer {
class InfoBlock;
class MediaItem;
class ObjectContext;
} // namespace VexloContainer

/// Training blocks between the service's records (a zone counted from 1 and a length in
/// milliseconds) and the stored blocks (a zone index 0 to 4 and a start and end second within
/// the class, laid end to end from second 0).
/// Thread contract: the functions that take stored blocks run on their context's queue.
namespace VexloDomain::InfoBlockMapping {

/// The zone index of a received block: zone 1 to 5 gives 0 to 4, lower zones 0, higher ones 4.
std::int8_t zoneIndex(const VexloDezedozApi::InfoBlockDTO& block);

/// Whether the block can be stored unchanged: its range bounds must be exact as the store's
/// 32-bit floats (|bound| up to 2^24). `field` names the block in the error.
std::expected<void, MappingError> validate(const VexloDezedozApi::InfoBlockDTO& block, std::string_view field);

/// A new stored block of `mediaItem` in `context` from `block`, starting at
/// `startMilliseconds` within the class, which then moves on by the block's length. The running
/// position is kept in whole milliseconds, so blocks shorter than a second keep their length and
/// a long class does not drift. Fails as validate() does, with nothing inserted.
std::expected<std::shared_ptr<VexloContainer::InfoBlock>, MappingError>
toInfoBlock(const VexloDezedozApi::InfoBlockDTO& block, const std::shared_ptr<VexloContainer::ObjectContext>& context,
            std::int64_t& startMilliseconds, const std::shared_ptr<VexloContainer::MediaItem>& mediaItem);

/// The transfer record of a stored block: zone + 1, length in milliseconds (rounded to the
/// nearest one), range bounds truncated toward zero. Refused when a value does not fit the
/// record (a zone or kind outside 8 bits, a length outside 32 bits, a bound that is not a finite
/// 64-bit number).
std::expected<VexloDezedozApi::InfoBlockDTO, MappingError> toInfoBlockDTO(const VexloContainer::InfoBlock& block);

/// The order of stored blocks: `a` comes before `b` when it ends earlier.
bool precedes(const VexloContainer::InfoBlock& a, const VexloContainer::InfoBlock& b);

} // namespace VexloDomain::InfoBlockMapping
