#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Url.h"
#include "Foundation/Uuid.h"
#include "VexloDezedozApi/InfoBlockDTO.h"
#include "VexloDezedozApi/InstructorDTO.h"
#include "VexloDezedozApi/VexloDezedozApiExport.h"
#include "VexloHttpFetcher/JsonReader.h"
#include "VexloHttpFetcher/JsonWriter.h"

namespace VexloDezedozApi {

/// One class in full. Decoding requires "uuid", "smallThumbnailUrl", "jsonUrl", "level",
/// "instructor" and "videoUrl" and fills the other fields with defaults ("NORMAL", "ES", -1 for
/// the training type, 0 and empty texts); a "bigThumbnailUrl" that does not read as a URL gives
/// none. The creation date is read from "creationDate", else "dateClass". Encoding writes absent
/// optional values as null, except the kind, which is left out when absent. Floats are written
/// in their shortest form (250.7, not 250.6999969). A plain value.
struct VEXLODEZEDOZAPI_EXPORT MediaItemDTO {
    std::optional<std::string> classType = "NORMAL";
    Foundation::Uuid uuid;
    Foundation::Url smallThumbnailUrl;
    std::optional<Foundation::Url> bigThumbnailUrl;
    /// Milliseconds since 1970, as the service sends it.
    std::optional<std::int64_t> creationDate;
    /// Length of the video in milliseconds.
    std::int32_t duration = 0;
    std::string title;
    /// The class's JSON document.
    Foundation::Url jsonUrl;
    /// 0 recovery endurance, 1 endurance, 2 tempo, 3 threshold, 4 VO2 max, 5 anaerobic; -1 unknown.
    std::int8_t trainingType = -1;
    /// 0 easy, 1 medium, 2 hard, 3 very hard.
    std::int8_t level = 0;
    /// Zone graph, encoded polyline; JSON key "polyline".
    std::string polyLine;
    std::string language = "ES";
    std::int64_t indexOrder = 0;
    InstructorDTO instructor;
    std::optional<std::string> description;
    std::optional<float> rate;
    std::optional<std::int64_t> rateCount;
    std::optional<std::int64_t> lastDateDone;
    /// Training stress score.
    float tss = 0;
    float intensityFactor = 0;
    Foundation::Url videoUrl;
    /// In playing order.
    std::vector<InfoBlockDTO> blocks;

    static std::expected<MediaItemDTO, VexloHttpFetcher::DecodingError>
    decode(const VexloHttpFetcher::JsonReader& reader);
    /// Fails (through the writer) when `rate`, `tss` or `intensityFactor` is not finite.
    void encode(VexloHttpFetcher::KeyedWriter& writer) const;

    friend bool operator==(const MediaItemDTO&, const MediaItemDTO&) = default;
};

} // namespace VexloDezedozApi
