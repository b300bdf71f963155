#pragma once

#include <cstdint>
#include <expected>
#include <vector>

#include "VexloDezedozApi/ShortActivityDTO.h"
#include "VexloDezedozApi/VexloDezedozApiExport.h"
#include "VexloHttpFetcher/JsonReader.h"

namespace VexloDezedozApi {

/// A rider's whole history: "total" (missing or null: 0) and "activities" (missing or null:
/// empty; an entry that cannot be read is left out and logged). Decoding only. A plain value.
struct VEXLODEZEDOZAPI_EXPORT HistoryListDTO {
    std::int64_t total = 0;
    std::vector<ShortActivityDTO> activities;

    static std::expected<HistoryListDTO, VexloHttpFetcher::DecodingError>
    decode(const VexloHttpFetcher::JsonReader& reader);
};

} // namespace VexloDezedozApi
