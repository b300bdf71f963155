#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <vector>

#include "VexloDezedozApi/InstructorDTO.h"
#include "VexloDezedozApi/VexloDezedozApiExport.h"
#include "VexloHttpFetcher/JsonReader.h"

namespace VexloDezedozApi {

/// The instructors reply: "total" (required, not null) and "instructors" (required; an
/// instructor that cannot be read is left out and logged). Decoding only. A plain value.
struct VEXLODEZEDOZAPI_EXPORT InstructorListDTO {
    std::optional<std::int64_t> total;
    std::vector<InstructorDTO> instructors;

    static std::expected<InstructorListDTO, VexloHttpFetcher::DecodingError>
    decode(const VexloHttpFetcher::JsonReader& reader);
};

} // namespace VexloDezedozApi
