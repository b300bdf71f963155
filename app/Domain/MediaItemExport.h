#pragma once

#include <expected>
#include <optional>

#include "Domain/MappingError.h"
#include "VexloDezedozApi/MediaItemDTO.h"

namespace VexloContainer {
class Instructor;
class MediaItem;
} // namespace VexloContainer

namespace VexloDomain {

/// The full class record of a stored class and its stored instructor, as an uploaded activity
/// carries it under "dezedozClass": the reverse of MediaItemMapping::updateFromMediaItemDTO,
/// blocks in start order. None for a class without a video address (the activity then goes
/// without its class). A stored value that the record cannot carry (a level or training type
/// outside 8 bits, an address that is no URL) is a MappingError.
/// Thread contract: on the queue of the context that owns the class and the instructor.
std::expected<std::optional<VexloDezedozApi::MediaItemDTO>, MappingError>
makeMediaItemDTO(const VexloContainer::MediaItem& item, const VexloContainer::Instructor& instructor);

} // namespace VexloDomain
