#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VexloDezedozApi/VexloDezedozApiExport.h"
#include "VexloHttpFetcher/JsonReader.h"
#include "VexloHttpFetcher/JsonWriter.h"

namespace VexloDezedozApi {

/// One recorded second of a ride in the activity document. A missing or null key decodes as 0;
/// encoding writes all five keys ("time", "power", "cadence", "pulse", "speed"). A plain value.
struct VEXLODEZEDOZAPI_EXPORT SampleDTO {
    enum class CodingKeys { timeMiliseconds, power, cadence, pulse, speed };

    /// The sample's time in milliseconds; JSON key "time".
    std::int64_t timeMiliseconds = 0;
    /// Watts.
    std::int64_t power = 0;
    /// Revolutions per minute.
    std::int64_t cadence = 0;
    /// Beats per minute.
    std::int64_t pulse = 0;
    /// Kilometres per hour.
    double speed = 0.0;

    /// The case whose raw value (JSON key) is `text`; none for a text that names no key.
    [[nodiscard]] static std::optional<CodingKeys> codingKey(std::string_view text) noexcept;

    static std::expected<SampleDTO, VexloHttpFetcher::DecodingError> decode(const VexloHttpFetcher::JsonReader& reader);
    void encode(VexloHttpFetcher::KeyedWriter& writer) const;

    friend bool operator==(const SampleDTO&, const SampleDTO&) = default;
};

/// The JSON key of `key`.
[[nodiscard]] VEXLODEZEDOZAPI_EXPORT std::string_view rawValue(SampleDTO::CodingKeys key) noexcept;

/// Appends `samples` to `out` as the JSON array the encoder writes for them, byte for byte, but
/// straight to text, without building a JSON value per sample: a three-hour ride has 10,800.
/// A speed that is not finite fails as the encoder does (its path under `path`), and `out` is
/// then left as it was.
VEXLODEZEDOZAPI_EXPORT std::expected<void, VexloHttpFetcher::EncodingError>
appendJsonText(std::string& out, const std::vector<SampleDTO>& samples, const std::vector<std::string>& path);

} // namespace VexloDezedozApi

/// A ride's samples (10,800 for three hours) are written straight into the text as one JSON
/// array rather than member by member; the result is the same as for any other list of records.
template <>
struct VEXLODEZEDOZAPI_EXPORT VexloHttpFetcher::JsonEncoding<std::vector<VexloDezedozApi::SampleDTO>> {
    static std::expected<void, EncodingError> write(JsonTextWriter& out,
                                                    const std::vector<VexloDezedozApi::SampleDTO>& samples);
};

template <>
struct VEXLODEZEDOZAPI_EXPORT std::hash<VexloDezedozApi::SampleDTO> {
    std::size_t operator()(const VexloDezedozApi::SampleDTO& sample) const noexcept;
};
