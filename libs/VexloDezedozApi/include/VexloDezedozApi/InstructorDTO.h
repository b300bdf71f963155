#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Url.h"
#include "Foundation/Uuid.h"
#include "VexloDezedozApi/VexloDezedozApiExport.h"
#include "VexloHttpFetcher/JsonReader.h"
#include "VexloHttpFetcher/JsonWriter.h"

namespace VexloDezedozApi {

/// One class instructor. "uuid" and "name" are required; an "avatarUrl" text that forms no URL
/// (the empty text among them) gives no avatar without failing. Encoding leaves out an absent
/// avatar. A plain value.
struct VEXLODEZEDOZAPI_EXPORT InstructorDTO {
    enum class CodingKeys { uuid, name, avatarUrl };

    Foundation::Uuid uuid;
    std::string name;
    std::optional<Foundation::Url> avatarUrl;

    /// The case whose raw value (JSON key) is `text`; none for a text that names no key.
    [[nodiscard]] static std::optional<CodingKeys> codingKey(std::string_view text) noexcept;

    static std::expected<InstructorDTO, VexloHttpFetcher::DecodingError>
    decode(const VexloHttpFetcher::JsonReader& reader);
    void encode(VexloHttpFetcher::KeyedWriter& writer) const;

    friend bool operator==(const InstructorDTO&, const InstructorDTO&) = default;
};

/// The JSON key of `key`.
[[nodiscard]] VEXLODEZEDOZAPI_EXPORT std::string_view rawValue(InstructorDTO::CodingKeys key) noexcept;

} // namespace VexloDezedozApi
