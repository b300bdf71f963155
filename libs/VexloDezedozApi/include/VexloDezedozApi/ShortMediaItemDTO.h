#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "Foundation/Url.h"
#include "Foundation/Uuid.h"
#include "VexloDezedozApi/InstructorDTO.h"
#include "VexloDezedozApi/VexloDezedozApiExport.h"
#include "VexloHttpFetcher/JsonReader.h"
#include "VexloHttpFetcher/JsonWriter.h"

namespace VexloDezedozApi {

/// One class as a catalogue page lists it. Every key is required except "classType" (missing or
/// null: none, no "NORMAL" default); encoding leaves out an absent kind. A plain value.
struct VEXLODEZEDOZAPI_EXPORT ShortMediaItemDTO {
    Foundation::Uuid uuid;
    std::string title;
    Foundation::Url bigThumbnailUrl;
    std::optional<std::string> classType;
    /// Milliseconds.
    std::int32_t duration = 0;
    bool enabled = false;
    std::int64_t indexOrder = 0;
    InstructorDTO instructor;
    Foundation::Url jsonUrl;
    std::string language;
    std::int8_t level = 0;
    std::string polyline;
    Foundation::Url smallThumbnailUrl;

    static std::expected<ShortMediaItemDTO, VexloHttpFetcher::DecodingError>
    decode(const VexloHttpFetcher::JsonReader& reader);
    void encode(VexloHttpFetcher::KeyedWriter& writer) const;

    friend bool operator==(const ShortMediaItemDTO&, const ShortMediaItemDTO&) = default;
};

} // namespace VexloDezedozApi
