#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>

#include "VexloDezedozApi/VexloDezedozApiExport.h"
#include "VexloHttpFetcher/JsonReader.h"
#include "VexloHttpFetcher/JsonWriter.h"

namespace VexloDezedozApi {

/// A range of whole numbers in a training block. A missing or null end decodes as 0; encoding
/// always writes both. A plain value.
struct VEXLODEZEDOZAPI_EXPORT MinMaxDTO {
    enum class CodingKeys { max, min };

    std::int64_t min = 0;
    std::int64_t max = 0;

    /// The case whose raw value (JSON key) is `text`; none for a text that names no key.
    [[nodiscard]] static std::optional<CodingKeys> codingKey(std::string_view text) noexcept;

    static std::expected<MinMaxDTO, VexloHttpFetcher::DecodingError> decode(const VexloHttpFetcher::JsonReader& reader);
    void encode(VexloHttpFetcher::KeyedWriter& writer) const;

    friend bool operator==(const MinMaxDTO&, const MinMaxDTO&) = default;
};

/// The JSON key of `key`.
[[nodiscard]] VEXLODEZEDOZAPI_EXPORT std::string_view rawValue(MinMaxDTO::CodingKeys key) noexcept;

} // namespace VexloDezedozApi
