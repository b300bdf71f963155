/*
 * Builds the records and small values that the domain tests feed to their code: addresses, uuids,
 * dates, classes and activities. Everything follows from the arguments and fixed constants, so
 * equal calls give equal records and a test can rebuild an expected value instead of keeping it.
 * The record builders rest on `uuid`, `url` and `at`, and link to one another through shared seeds
 * such as 200 for the instructor and 1 for the class. The functions are inline so that several
 * test sources can include them.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Foundation/Url.h"
#include "Foundation/Uuid.h"
#include "VexloDezedozApi/ActivityDTO.h"
#include "VexloDezedozApi/MediaItemDTO.h"
#include "VexloDezedozApi/ShortActivityDTO.h"
#include "VexloDezedozApi/ShortMediaItemDTO.h"

namespace VexloDomain::testing {

// For addresses known to be well formed: the parse result is unwrapped without a check, so this is
// no way to test a bad address.
inline Foundation::Url url(const std::string& text)
{
    return Foundation::Url::parse(text).value();
}

// The bytes count up from the seed, so different seeds give different uuids: 9 gives 9, 10, 11 and
// so on.
inline Foundation::Uuid uuid(std::uint8_t seed)
{
    Foundation::Uuid::Bytes bytes{};
    for (std::size_t index = 0; index < bytes.size(); ++index) {
        // The cast makes the count wrap at 256: with seed 250 the seventh byte is 250 + 6 = 256,
        // stored as 0.
        bytes[index] = static_cast<std::uint8_t>(seed + index);
    }
    return Foundation::Uuid(bytes);
}

// Only zone, duration and the power range vary; pulse and cadence are fixed pairs of lower and
// upper bound.
inline VexloDezedozApi::InfoBlockDTO block(std::int8_t zone, std::int32_t duration, std::int64_t powerMin = 55,
                                           std::int64_t powerMax = 75)
{
    return VexloDezedozApi::InfoBlockDTO{.zoneValue = zone,
                                         .duration = duration,
                                         .typeOfBlock = 1,
                                         .pulse = {60, 70},
                                         .power = {powerMin, powerMax},
                                         .cadence = {80, 95}};
}

// With the same seed as `fullClass` it has the same uuid but another title, level, language and
// default order, so a test can see which of the two records a value came from.
inline VexloDezedozApi::ShortMediaItemDTO shortClass(std::uint8_t seed, std::int64_t indexOrder = 5,
                                                     std::optional<std::string> classType = std::nullopt)
{
    return VexloDezedozApi::ShortMediaItemDTO{
        .uuid = uuid(seed),
        .title = "Class " + std::to_string(seed),
        .bigThumbnailUrl = url("https://media.example/big.png"),
        .classType = std::move(classType),
        .duration = 1'800'000,
        .enabled = true,
        .indexOrder = indexOrder,
        .instructor = {.uuid = uuid(200), .name = "Ana", .avatarUrl = std::nullopt},
        .jsonUrl = url("https://media.example/class.json"),
        .language = "EN",
        .level = 2,
        .polyline = "abc",
        .smallThumbnailUrl = url("https://media.example/small.png"),
    };
}

inline VexloDezedozApi::MediaItemDTO fullClass(std::uint8_t seed, std::vector<VexloDezedozApi::InfoBlockDTO> blocks)
{
    // Designated initialisers must follow the order in which the record declares its members, so a
    // new field goes in at its declared place.
    return VexloDezedozApi::MediaItemDTO{
        .classType = "TUTORIAL",
        .uuid = uuid(seed),
        .smallThumbnailUrl = url("https://media.example/small.png"),
        .bigThumbnailUrl = url("https://media.example/big.png"),
        .creationDate = 1'700'000'000'000,
        .duration = 1'200'000,
        .title = "Full " + std::to_string(seed),
        .jsonUrl = url("https://media.example/class.json"),
        .trainingType = 3,
        .level = 1,
        .polyLine = "xyz",
        .language = "ES",
        .indexOrder = 12,
        .instructor = {.uuid = uuid(200), .name = "Ana", .avatarUrl = std::nullopt},
        .description = "Intervals",
        .rate = 4.5F,
        .rateCount = 20,
        .lastDateDone = 7,
        .tss = 128.0F,
        .intensityFactor = 0.8F,
        .videoUrl = url("https://media.example/video.mp4"),
        .blocks = std::move(blocks),
    };
}

// Counts milliseconds from 1970, the unit in which the store keeps its dates.
inline Foundation::Date at(std::int64_t milliseconds)
{
    return Foundation::Date(std::chrono::milliseconds(milliseconds));
}

// The activity's uuid depends on the rider alone: rider 1 gets `uuid(51)` whatever the start time,
// so two entries of one rider share it. A test that needs them distinct has to set it.
inline VexloDezedozApi::ShortActivityDTO historyEntry(std::uint8_t rider, std::int64_t startMilliseconds)
{
    return VexloDezedozApi::ShortActivityDTO{
        .activityUuid = uuid(static_cast<std::uint8_t>(rider + 50)),
        .activityUrl = url("https://media.example/activity.json"),
        .classDuration = 1'200'000,
        .classMode = std::nullopt,
        .className = std::nullopt,
        .classType = std::nullopt,
        .classUuid = uuid(1),
        .ftpAchieved = std::nullopt,
        .percentAchieved = std::nullopt,
        .startTime = at(startMilliseconds),
        .uploadTime = at(startMilliseconds + 60'000),
        .userUuid = uuid(rider),
        .intensityPoints = std::nullopt,
        .cadencePoints = std::nullopt,
        .totalPoints = std::nullopt,
        .polyline = std::nullopt,
        .inGameDuration = std::nullopt,
    };
}

// Matches `historyEntry` for the same arguments in rider, class, start and upload time: a start of
// 1'000'000 gives an upload at 1'060'000 in both.
inline VexloDezedozApi::ActivityDTO activityDocument(std::uint8_t rider, std::int64_t startMilliseconds)
{
    VexloDezedozApi::ActivityDTO record;
    record.classType = std::nullopt;
    record.classMode = "POWER";
    record.userUUID = uuid(rider);
    record.userUpf = 250.0F;
    record.classUUID = uuid(1);
    record.className = "Endurance";
    record.classDuration = 1'200'000;
    record.uploadTime = at(startMilliseconds + 60'000);
    record.startTime = at(startMilliseconds);
    record.powerDevice = "Trainer";
    record.softwareInfo = "1.0";
    record.sampleTime = 1000;
    // Two samples whose first values, 0 and 1000, lie one `sampleTime` apart.
    record.samples = {VexloDezedozApi::SampleDTO{0, 150, 85, 120, 27.5},
                      VexloDezedozApi::SampleDTO{1000, 152, 86, 121, 27.6}};
    return record;
}

} // namespace VexloDomain::testing
