/*
 * Carries the summary of one activity between JSON and a struct of seven required and ten optional
 * members. Decoding reads all keys into locals first, checks the reader once, and only then builds
 * the object. Encoding repeats the same split, with write for required members and writeIfPresent
 * for optional ones. A new member has to be added to the reads, the initialiser and encode alike.
 */
#include "VexloDezedozApi/ShortActivityDTO.h"

#include "Coding.h"

namespace VexloDezedozApi {

using VexloHttpFetcher::DecodingError;
using VexloHttpFetcher::JsonReader;
using VexloHttpFetcher::KeyedReader;
using VexloHttpFetcher::KeyedWriter;

std::expected<ShortActivityDTO, DecodingError> ShortActivityDTO::decode(const JsonReader& reader)
{
    KeyedReader keys(reader);
    // Required values are not checked one by one: a failed read is remembered by the reader and
    // noticed at the ok check below, so nothing here may be dereferenced before that.
    const auto activityUuid = keys.value<Foundation::Uuid>("activityUuid");
    auto activityUrl = keys.value<Foundation::Url>("activityUrl");
    const auto classDuration = keys.value<std::int32_t>("classDuration");
    // Optional members stay wrapped in std::optional all the way into the result, so they need no
    // check of their own.
    auto classMode = detail::optionalValue<std::string>(keys, "classMode");
    auto className = detail::optionalValue<std::string>(keys, "className");
    auto classType = detail::optionalValue<std::string>(keys, "classType");
    const auto classUuid = keys.value<Foundation::Uuid>("classUuid");
    const auto ftpAchieved = detail::optionalValue<std::int16_t>(keys, "ftpAchieved");
    // Eight bits hold at most 127, so a percentage such as 130 has no representation here.
    const auto percentAchieved = detail::optionalValue<std::int8_t>(keys, "percentAchieved");
    const auto startTime = keys.value<VexloHttpFetcher::Date>("startTime");
    const auto uploadTime = keys.value<VexloHttpFetcher::Date>("uploadTime");
    const auto userUuid = keys.value<Foundation::Uuid>("userUuid");
    const auto intensityPoints = detail::optionalValue<std::int64_t>(keys, "intensityPoints");
    const auto cadencePoints = detail::optionalValue<std::int64_t>(keys, "cadencePoints");
    const auto totalPoints = detail::optionalValue<std::int64_t>(keys, "totalPoints");
    auto polyline = detail::optionalValue<std::string>(keys, "polyline");
    const auto inGameDuration = detail::optionalValue<std::int32_t>(keys, "inGameDuration");
    // This check guards each dereference in the initialiser below; moving it down or removing it
    // would unwrap values that were never read.
    if (!keys.ok()) {
        return std::unexpected(*keys.error());
    }
    // Designated initialisers must follow the declaration order of the struct, so reordering its
    // members means reordering this list. The strings and the address are moved out of their
    // locals, which is why those are not const.
    return ShortActivityDTO{
        .activityUuid = *activityUuid,
        .activityUrl = std::move(*activityUrl),
        .classDuration = *classDuration,
        .classMode = std::move(classMode),
        .className = std::move(className),
        .classType = std::move(classType),
        .classUuid = *classUuid,
        .ftpAchieved = ftpAchieved,
        .percentAchieved = percentAchieved,
        .startTime = *startTime,
        .uploadTime = *uploadTime,
        .userUuid = *userUuid,
        .intensityPoints = intensityPoints,
        .cadencePoints = cadencePoints,
        .totalPoints = totalPoints,
        .polyline = std::move(polyline),
        .inGameDuration = inGameDuration,
    };
}

// Each member is written with the key and the kind of presence that decode uses for it, so that an
// encoded object can be decoded again.
void ShortActivityDTO::encode(KeyedWriter& writer) const
{
    writer.write("activityUuid", activityUuid);
    writer.write("activityUrl", activityUrl);
    writer.write("classDuration", classDuration);
    writer.writeIfPresent("classMode", classMode);
    writer.writeIfPresent("className", className);
    writer.writeIfPresent("classType", classType);
    writer.write("classUuid", classUuid);
    writer.writeIfPresent("ftpAchieved", ftpAchieved);
    writer.writeIfPresent("percentAchieved", percentAchieved);
    writer.write("startTime", startTime);
    writer.write("uploadTime", uploadTime);
    writer.write("userUuid", userUuid);
    writer.writeIfPresent("intensityPoints", intensityPoints);
    writer.writeIfPresent("cadencePoints", cadencePoints);
    writer.writeIfPresent("totalPoints", totalPoints);
    writer.writeIfPresent("polyline", polyline);
    writer.writeIfPresent("inGameDuration", inGameDuration);
}

} // namespace VexloDezedozApi
