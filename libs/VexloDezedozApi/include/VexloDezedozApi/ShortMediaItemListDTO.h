#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <vector>

#include "VexloDezedozApi/ShortMediaItemDTO.h"
#include "VexloHttpFetcher/JsonReader.h"

namespace VexloDezedozApi {

/// The suggested-classes reply: "total" (required, not null) and "classes" (required).
/// Decoding only. A plain value.
struct ShortMediaItemListDTO {
    std::optional<std::int64_t> total;
    std::vector<ShortMediaItemDTO> classes;

    static std::expected<ShortMediaItemListDTO, VexloHttpFetcher::DecodingError>
    decode(const VexloHttpFetcher::JsonReader& reader);
};

} // namespace VexloDezedozApi
