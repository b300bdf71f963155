#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "Foundation/Url.h"
#include "Foundation/Uuid.h"
#include "VexloDezedozApi/VexloDezedozApiExport.h"
#include "VexloHttpFetcher/Date.h"
#include "VexloHttpFetcher/JsonReader.h"
#include "VexloHttpFetcher/JsonWriter.h"

namespace VexloDezedozApi {

/// One entry of a rider's history. Plain field-by-field coding: keys equal the field names;
/// "activityUuid", "activityUrl", "classDuration", "classUuid", "startTime", "uploadTime" and
/// "userUuid" are required; the other keys give none when missing or null and are left out
/// when absent. Note the widths: `ftpAchieved` 16-bit, the points 64-bit. A plain value.
struct VEXLODEZEDOZAPI_EXPORT ShortActivityDTO {
    Foundation::Uuid activityUuid;
    /// Where the activity's full document lies.
    Foundation::Url activityUrl;
    /// Milliseconds.
    std::int32_t classDuration = 0;
    std::optional<std::string> classMode;
    std::optional<std::string> className;
    std::optional<std::string> classType = "NORMAL";
    Foundation::Uuid classUuid;
    std::optional<std::int16_t> ftpAchieved;
    std::optional<std::int8_t> percentAchieved = 0;
    VexloHttpFetcher::Date startTime;
    VexloHttpFetcher::Date uploadTime;
    Foundation::Uuid userUuid;
    std::optional<std::int64_t> intensityPoints;
    std::optional<std::int64_t> cadencePoints;
    std::optional<std::int64_t> totalPoints;
    /// Encoded polyline, passed through unchanged.
    std::optional<std::string> polyline;
    std::optional<std::int32_t> inGameDuration = 0;

    static std::expected<ShortActivityDTO, VexloHttpFetcher::DecodingError>
    decode(const VexloHttpFetcher::JsonReader& reader);
    void encode(VexloHttpFetcher::KeyedWriter& writer) const;

    friend bool operator==(const ShortActivityDTO&, const ShortActivityDTO&) = default;
};

} // namespace VexloDezedozApi
