#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/Uuid.h"
#include "VexloDezedozApi/HardwareInfoDTO.h"
#include "VexloDezedozApi/MediaItemDTO.h"
#include "VexloDezedozApi/SampleDTO.h"
#include "VexloDezedozApi/VexloDezedozApiExport.h"
#include "VexloHttpFetcher/Date.h"
#include "VexloHttpFetcher/JsonReader.h"
#include "VexloHttpFetcher/JsonWriter.h"

namespace VexloDezedozApi {

/// The service's full record of one recorded activity (its document). Decoding and encoding
/// are not mirror images:
/// - decoding requires "userUuid", "classUuid", "classDuration", "uploadTime" and "startTime",
///   and a missing or null key of a defaulted field gives its default ("NORMAL", "", -1, -1.0,
///   1, 0, an empty list; `inGameDuration` the class duration), so after decoding `classType`,
///   `percentAchieved`, `calories`, `ftpAchieved`, `totalPoints` and `inGameDuration` hold values;
/// - encoding leaves out the class, the points and the in-game duration, skips absent optional
///   fields (never null) and writes calories rounded to a whole number (halves away from zero).
/// Floats are written in their shortest form (250.7). A plain value.
struct VEXLODEZEDOZAPI_EXPORT ActivityDTO {
    enum class CodingKeys {
        classType,
        classMode,
        userUuid,
        userUpf,
        classUuid,
        className,
        classDuration,
        uploadTime,
        startTime,
        endTime,
        percentAchieved,
        calories,
        intensityFactor,
        rating,
        powerDevice,
        cadenceDevice,
        pulseDevice,
        softwareInfo,
        hardwareInfo,
        sampleTime,
        samples,
        userHRMax,
        ftpAchieved,
        dezedozClass,
        intensityPoints,
        cadencePoints,
        totalPoints,
        inGameDuration,
        activityUuid,
        distance,
        activityDuration
    };

    std::optional<std::string> classType = "NORMAL";
    std::string classMode;
    /// JSON key "userUuid".
    Foundation::Uuid userUUID;
    float userUpf = 0;
    /// JSON key "classUuid".
    Foundation::Uuid classUUID;
    std::string className;
    /// Milliseconds.
    std::int32_t classDuration = 0;
    VexloHttpFetcher::Date uploadTime;
    VexloHttpFetcher::Date startTime;
    std::optional<VexloHttpFetcher::Date> endTime;
    std::optional<std::int8_t> percentAchieved;
    /// Kilocalories.
    std::optional<double> calories;
    std::optional<float> intensityFactor;
    std::optional<float> rating;
    std::string powerDevice;
    std::string cadenceDevice;
    std::string pulseDevice;
    std::string softwareInfo;
    std::optional<HardwareInfoDTO> hardwareInfo;
    /// Seconds between samples.
    std::int32_t sampleTime = 1;
    std::vector<SampleDTO> samples;
    std::optional<std::int64_t> userHRMax;
    std::optional<std::int32_t> ftpAchieved;
    std::optional<MediaItemDTO> dezedozClass;
    std::optional<std::int32_t> intensityPoints;
    std::optional<std::int32_t> cadencePoints;
    std::optional<std::int32_t> totalPoints;
    std::optional<std::int32_t> inGameDuration;
    std::optional<Foundation::Uuid> activityUuid;
    /// Kilometres.
    std::optional<double> distance;
    std::optional<std::int64_t> activityDuration;

    /// The case whose raw value (JSON key) is `text`; none for a text that names no key.
    [[nodiscard]] static std::optional<CodingKeys> codingKey(std::string_view text) noexcept;

    static std::expected<ActivityDTO, VexloHttpFetcher::DecodingError>
    decode(const VexloHttpFetcher::JsonReader& reader);
    /// Fails (through the writer) for a float that is not finite, and for calories that do not
    /// round to a 64-bit integer: the first such member in key order, the order it writes in.
    void encode(VexloHttpFetcher::KeyedWriter& writer) const;

    friend bool operator==(const ActivityDTO&, const ActivityDTO&) = default;
};

/// The JSON key of `key`.
[[nodiscard]] VEXLODEZEDOZAPI_EXPORT std::string_view rawValue(ActivityDTO::CodingKeys key) noexcept;

} // namespace VexloDezedozApi
