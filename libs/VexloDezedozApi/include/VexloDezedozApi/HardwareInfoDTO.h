#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "VexloDezedozApi/VexloDezedozApiExport.h"
#include "VexloHttpFetcher/JsonReader.h"
#include "VexloHttpFetcher/JsonWriter.h"

namespace VexloDezedozApi {

/// The machine an activity was recorded on. A missing or null key decodes as the empty text;
/// encoding always writes "os", "version" and "model". A plain value.
struct VEXLODEZEDOZAPI_EXPORT HardwareInfoDTO {
    enum class CodingKeys { os, version, model };

    std::string os;
    std::string version;
    std::string model;

    /// This machine: os "Linux", version the kernel release (uname), model empty.
    [[nodiscard]] static HardwareInfoDTO current();

    /// The case whose raw value (JSON key) is `text`; none for a text that names no key.
    [[nodiscard]] static std::optional<CodingKeys> codingKey(std::string_view text) noexcept;

    static std::expected<HardwareInfoDTO, VexloHttpFetcher::DecodingError>
    decode(const VexloHttpFetcher::JsonReader& reader);
    void encode(VexloHttpFetcher::KeyedWriter& writer) const;

    friend bool operator==(const HardwareInfoDTO&, const HardwareInfoDTO&) = default;
};

/// The JSON key of `key`.
[[nodiscard]] VEXLODEZEDOZAPI_EXPORT std::string_view rawValue(HardwareInfoDTO::CodingKeys key) noexcept;

} // namespace VexloDezedozApi
