#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>

#include "VexloDezedozApi/MinMaxDTO.h"
#include "VexloDezedozApi/VexloDezedozApiExport.h"
#include "VexloHttpFetcher/JsonReader.h"
#include "VexloHttpFetcher/JsonWriter.h"

namespace VexloDezedozApi {

/// One training block of a class: a stretch of the video with a zone, a length and three target
/// ranges. Every key is required ("zone", "duration", "type", "pulse", "power", "cadence");
/// encoding writes all six. A block starts where the blocks before it end. A plain value.
struct VEXLODEZEDOZAPI_EXPORT InfoBlockDTO {
    enum class CodingKeys { power, cadence, pulse, zone, duration, type };

    /// Training zone, counted from 1; JSON key "zone".
    std::int8_t zoneValue = 0;
    /// Milliseconds.
    std::int32_t duration = 0;
    /// Kind code, carried unchanged; JSON key "type".
    std::int8_t typeOfBlock = 0;
    /// Heart-rate range.
    MinMaxDTO pulse;
    /// Percent of the rider's FTP.
    MinMaxDTO power;
    /// Revolutions per minute.
    MinMaxDTO cadence;

    /// The case whose raw value (JSON key) is `text`; none for a text that names no key.
    [[nodiscard]] static std::optional<CodingKeys> codingKey(std::string_view text) noexcept;

    static std::expected<InfoBlockDTO, VexloHttpFetcher::DecodingError>
    decode(const VexloHttpFetcher::JsonReader& reader);
    void encode(VexloHttpFetcher::KeyedWriter& writer) const;

    friend bool operator==(const InfoBlockDTO&, const InfoBlockDTO&) = default;
};

/// The JSON key of `key`.
[[nodiscard]] VEXLODEZEDOZAPI_EXPORT std::string_view rawValue(InfoBlockDTO::CodingKeys key) noexcept;

} // namespace VexloDezedozApi
