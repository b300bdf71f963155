/*
 * Converts an instructor between JSON and its fields. The uuid and name are required, whereas a
 * missing or unusable avatar address only leaves the avatar out.
 */
#include "VexloDezedozApi/InstructorDTO.h"

#include "Coding.h"

namespace VexloDezedozApi {

using VexloHttpFetcher::DecodingError;
using VexloHttpFetcher::JsonReader;
using VexloHttpFetcher::KeyedReader;
using VexloHttpFetcher::KeyedWriter;

std::string_view rawValue(InstructorDTO::CodingKeys key) noexcept
{
    switch (key) {
    case InstructorDTO::CodingKeys::uuid:
        return "uuid";
    case InstructorDTO::CodingKeys::name:
        return "name";
    case InstructorDTO::CodingKeys::avatarUrl:
        return "avatarUrl";
    }
    return {};
}

std::optional<InstructorDTO::CodingKeys> InstructorDTO::codingKey(std::string_view text) noexcept
{
    // findKey tries the values 0 to 2, so the count has to follow any change to CodingKeys.
    return detail::findKey<CodingKeys, 3>(text);
}

std::expected<InstructorDTO, DecodingError> InstructorDTO::decode(const JsonReader& reader)
{
    KeyedReader keys(reader);
    auto uuid = keys.value<Foundation::Uuid>("uuid");
    auto name = keys.value<std::string>("name");
    // Read as text and not as a URL, because a malformed URL read directly would fail the whole
    // instructor.
    const auto avatarText = detail::optionalValue<std::string>(keys, "avatarUrl");
    // Has to precede the construction below, which dereferences uuid and name without testing
    // them.
    if (!keys.ok()) {
        return std::unexpected(*keys.error());
    }
    std::optional<Foundation::Url> avatar;
    if (avatarText) {
        // A text that forms no URL (the empty one too) just means no avatar.
        if (auto url = Foundation::Url::parse(*avatarText)) {
            avatar = std::move(*url);
        }
    }
    return InstructorDTO{*uuid, std::move(*name), std::move(avatar)};
}

void InstructorDTO::encode(KeyedWriter& writer) const
{
    writer.write("uuid", uuid);
    writer.write("name", name);
    // Without an avatar the key is omitted, which decode reads back as no avatar.
    writer.writeIfPresent("avatarUrl", avatarUrl);
}

} // namespace VexloDezedozApi
