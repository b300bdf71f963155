/*
 * Converts identifiers byte for byte, parses stored texts into URLs and builds an instructor's
 * transfer record from both. The first field refused ends the conversion, and its error goes up
 * unchanged.
 */
#include "Domain/RecordConversion.h"

#include "VexloContainer/Instructor.h"
#include "VexloDezedozApi/InstructorDTO.h"

namespace VexloDomain::RecordConversion {

VexloContainer::Uuid toStore(const Foundation::Uuid& uuid)
{
    return VexloContainer::Uuid(uuid.bytes());
}

Foundation::Uuid toTransfer(const VexloContainer::Uuid& uuid)
{
    return Foundation::Uuid(uuid.bytes());
}

std::expected<Foundation::Url, MappingError> toUrl(std::string_view text, std::string_view field)
{
    auto url = Foundation::Url::parse(text);
    if (!url) {
        return std::unexpected(MappingError{MappingError::Reason::invalidValue, std::string(field),
                                            std::string("\"").append(text) + "\" is not a URL"});
    }
    return std::move(*url);
}

std::expected<VexloDezedozApi::InstructorDTO, MappingError>
toInstructorDTO(const VexloContainer::Instructor& instructor)
{
    VexloDezedozApi::InstructorDTO dto;
    dto.uuid = toTransfer(instructor.uuid());
    dto.name = instructor.name();
    // An instructor without an avatar still converts, with the record's avatarUrl left untouched.
    // A text that does not parse refuses the whole instructor, not just its picture.
    if (const auto avatar = instructor.avatarUrl()) {
        auto url = toUrl(*avatar, "instructor.avatarUrl");
        if (!url) {
            return std::unexpected(std::move(url.error()));
        }
        dto.avatarUrl = std::move(*url);
    }
    return dto;
}

} // namespace VexloDomain::RecordConversion
