/*
 * Converts an activity record between its struct and JSON. Decoding pulls the keys one by one
 * through a keyed reader, putting fallbacks where the service may leave a value out, and hands the
 * record over at the end. Encoding writes a smaller set of keys than decoding reads, with calories
 * rounded to whole numbers and three floats wrapped for their shortest form. A key table indexed
 * by the enum serves the two lookups between enum cases and key texts.
 */
#include "VexloDezedozApi/ActivityDTO.h"

#include <array>
#include <cmath>

#include "Coding.h"

namespace VexloDezedozApi {

using VexloHttpFetcher::DecodingError;
using VexloHttpFetcher::JsonReader;
using VexloHttpFetcher::KeyedReader;
using VexloHttpFetcher::KeyedWriter;

namespace {

// The position in this table is the numeric value of the matching CodingKeys case, so both must be
// changed together and in the same order. The size is fixed at 31: with an entry missing the array
// still compiles and its last element is an empty text.
constexpr std::array<std::string_view, 31> kKeys = {
    "classType",        "classMode",     "userUuid",    "userUpf",        "classUuid",       "className",
    "classDuration",    "uploadTime",    "startTime",   "endTime",        "percentAchieved", "calories",
    "intensityFactor",  "rating",        "powerDevice", "cadenceDevice",  "pulseDevice",     "softwareInfo",
    "hardwareInfo",     "sampleTime",    "samples",     "userHRMax",      "ftpAchieved",     "dezedozClass",
    "intensityPoints",  "cadencePoints", "totalPoints", "inGameDuration", "activityUuid",    "distance",
    "activityDuration",
};

// Calories travel as a whole number, rounded half away from zero.
struct WholeCalories {
    // A type of its own lets the writer pick the rounding encoding below, where a bare double
    // would be written as a double.
    double value;
};

std::optional<detail::ShortestFloat> shortest(const std::optional<float>& value)
{
    // An absent value stays absent, so writeIfPresent can still leave the key out.
    return value ? std::optional(detail::ShortestFloat{*value}) : std::nullopt;
}

} // namespace

} // namespace VexloDezedozApi

// The specialization has to stand outside VexloDezedozApi, since a template may be specialized
// only in a namespace that encloses it, and before encode, which makes use of it.
template <>
struct VexloHttpFetcher::JsonEncoding<VexloDezedozApi::WholeCalories> {
    static std::expected<void, EncodingError> write(JsonTextWriter& out, VexloDezedozApi::WholeCalories calories)
    {
        // 250.5 becomes 251 and -2.5 becomes -3. NaN and infinity pass through std::round
        // unchanged, so testing the rounded value is enough.
        const double rounded = std::round(calories.value);
        // 2^63 is exactly representable; anything at or beyond it does not fit.
        if (!std::isfinite(rounded) || rounded >= 9223372036854775808.0 || rounded < -9223372036854775808.0) {
            return std::unexpected(out.failure("Calories must round to a whole number that fits 64 bits."));
        }
        // The range check must come first: casting a double that does not fit the integer type is
        // undefined behaviour. The lower bound, -2^63, is itself allowed because it fits.
        out.writeInteger(static_cast<std::int64_t>(rounded));
        return {};
    }
};

namespace VexloDezedozApi {

std::string_view rawValue(ActivityDTO::CodingKeys key) noexcept
{
    // A value cast from outside the enum's range gives an empty text instead of reading past the
    // table.
    const auto index = static_cast<std::size_t>(key);
    return index < kKeys.size() ? kKeys[index] : std::string_view{};
}

std::optional<ActivityDTO::CodingKeys> ActivityDTO::codingKey(std::string_view text) noexcept
{
    // The match is exact and case-sensitive; the index found is cast back to the enum, the reverse
    // of rawValue.
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        if (kKeys[i] == text) {
            return static_cast<CodingKeys>(i);
        }
    }
    return std::nullopt;
}

std::expected<ActivityDTO, DecodingError> ActivityDTO::decode(const JsonReader& reader)
{
    KeyedReader keys(reader);
    ActivityDTO a;
    keys.read("classDuration", a.classDuration);
    a.classMode = detail::valueOr<std::string>(keys, "classMode", "");
    a.className = detail::valueOr<std::string>(keys, "className", "");
    a.classType = detail::valueOr<std::string>(keys, "classType", "NORMAL");
    keys.read("classUuid", a.classUUID);
    a.ftpAchieved = detail::valueOr<std::int32_t>(keys, "ftpAchieved", -1);
    a.percentAchieved = detail::valueOr<std::int8_t>(keys, "percentAchieved", -1);
    keys.read("startTime", a.startTime);
    keys.read("uploadTime", a.uploadTime);
    keys.read("userUuid", a.userUUID);
    a.activityUuid = detail::optionalValue<Foundation::Uuid>(keys, "activityUuid");
    a.userUpf = detail::valueOr<float>(keys, "userUpf", -1.0F);
    a.userHRMax = detail::optionalValue<std::int64_t>(keys, "userHRMax");
    // The fallback fills the optional, so a record decoded without calories is encoded again with
    // -1, not without the key.
    a.calories = detail::valueOr<double>(keys, "calories", -1.0);
    a.intensityFactor = detail::optionalValue<float>(keys, "intensityFactor");
    a.rating = detail::optionalValue<float>(keys, "rating");
    a.powerDevice = detail::valueOr<std::string>(keys, "powerDevice", "");
    a.cadenceDevice = detail::valueOr<std::string>(keys, "cadenceDevice", "");
    a.pulseDevice = detail::valueOr<std::string>(keys, "pulseDevice", "");
    a.softwareInfo = detail::valueOr<std::string>(keys, "softwareInfo", "");
    a.hardwareInfo = detail::optionalValue<HardwareInfoDTO>(keys, "hardwareInfo");
    a.sampleTime = detail::valueOr<std::int32_t>(keys, "sampleTime", 1);
    a.samples = detail::valueOr<std::vector<SampleDTO>>(keys, "samples", {});
    a.dezedozClass = detail::optionalValue<MediaItemDTO>(keys, "dezedozClass");
    a.intensityPoints = detail::optionalValue<std::int32_t>(keys, "intensityPoints");
    a.cadencePoints = detail::optionalValue<std::int32_t>(keys, "cadencePoints");
    // The fallback is the class duration, so classDuration must be read before this line: with
    // 1800000 there and no "inGameDuration", the result is 1800000.
    a.inGameDuration = detail::valueOr<std::int32_t>(keys, "inGameDuration", a.classDuration);
    a.totalPoints = detail::valueOr<std::int32_t>(keys, "totalPoints", 0);
    a.distance = detail::optionalValue<double>(keys, "distance");
    a.endTime = detail::optionalValue<VexloHttpFetcher::Date>(keys, "endTime");
    a.activityDuration = detail::optionalValue<std::int64_t>(keys, "activityDuration");
    // The outcome of the individual reads is not looked at above, so a decoding failure can reach
    // the caller only through finish.
    return keys.finish(std::move(a));
}

void ActivityDTO::encode(KeyedWriter& writer) const
{
    // In key order, the order the text lists them in, so each is written once where it stays.
    writer.writeIfPresent("activityDuration", activityDuration);
    // The points, "inGameDuration" and "dezedozClass" are decoded but not written. A record that
    // is encoded and decoded again therefore has totalPoints 0 and an inGameDuration equal to its
    // classDuration.
    writer.writeIfPresent("activityUuid", activityUuid);
    writer.write("cadenceDevice", cadenceDevice);
    if (calories) {
        writer.write("calories", WholeCalories{*calories});
    }
    writer.write("classDuration", classDuration);
    writer.write("classMode", classMode);
    writer.write("className", className);
    writer.writeIfPresent("classType", classType);
    writer.write("classUuid", classUUID);
    writer.writeIfPresent("distance", distance);
    writer.writeIfPresent("endTime", endTime);
    writer.writeIfPresent("ftpAchieved", ftpAchieved);
    writer.writeIfPresent("hardwareInfo", hardwareInfo);
    writer.writeIfPresent("intensityFactor", shortest(intensityFactor));
    writer.writeIfPresent("percentAchieved", percentAchieved);
    writer.write("powerDevice", powerDevice);
    writer.write("pulseDevice", pulseDevice);
    writer.writeIfPresent("rating", shortest(rating));
    writer.write("sampleTime", sampleTime);
    // This goes through the encoding specialized for a vector of SampleDTO, which writes the array
    // straight to text and fails on a speed that is not finite.
    writer.write("samples", samples);
    writer.write("softwareInfo", softwareInfo);
    writer.write("startTime", startTime);
    writer.write("uploadTime", uploadTime);
    writer.writeIfPresent("userHRMax", userHRMax);
    writer.write("userUpf", detail::ShortestFloat{userUpf});
    writer.write("userUuid", userUUID);
}

} // namespace VexloDezedozApi
