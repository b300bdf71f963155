#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <vector>

#include "VexloDezedozApi/ShortMediaItemDTO.h"
#include "VexloDezedozApi/VexloDezedozApiExport.h"
#include "VexloHttpFetcher/JsonReader.h"

namespace VexloDezedozApi {

/// The suggested-classes reply: "total" (required, not null) and "classes" (required; a class
/// that cannot be read is left out and logged). Decoding only. A plain value.
struct VEXLODEZEDOZAPI_EXPORT ShortMediaItemListDTO {
    std::optional<std::int64_t> total;
    std::vector<ShortMediaItemDTO> classes;

    static std::expected<ShortMediaItemListDTO, VexloHttpFetcher::DecodingError>
    decode(const VexloHttpFetcher::JsonReader& reader);
};

} // namespace VexloDezedozApi
