/*
 * Builds JSON documents for tests and carries them through the VexloHttpFetcher decoder and
 * encoder. The builder functions return a fresh value per call, so a test can erase or change a
 * key without affecting another test. The class, history and activity documents share one class
 * uuid, and the last two also share the user and times, so they can be used together as one ride.
 * decodeJson turns such a document into a typed value, encodeJson goes the other way, and keysOf
 * lists what was written.
 */
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "VexloHttpFetcher/VexloDecoder.h"
#include "VexloHttpFetcher/VexloEncoder.h"

namespace VexloDezedozApi::testing {

inline const nlohmann::json kInstructor = {
    {"uuid", "bcb39e70-e79d-5132-88d4-645a33870467"},
    {"name", "Ana Ribera"},
    {"avatarUrl", "https://media.vexlo.test/instructors/ana.png"},
};

/// A listed class with every key.
inline nlohmann::json shortClass()
{
    // The duration is in milliseconds: 1200000 / 60000 gives the 20 minutes in the title. Level is
    // 0, so a present zero must stay distinct from a missing key.
    return {
        {"uuid", "03f59550-c8b4-5335-8602-7c670cfd80a2"},
        {"title", "Endurance Ride 20'"},
        {"bigThumbnailUrl", "https://media.vexlo.test/classes/big.png"},
        {"classType", "NORMAL"},
        {"duration", 1200000},
        {"enabled", true},
        {"indexOrder", 1},
        {"instructor", kInstructor},
        {"jsonUrl", "https://files.vexlo.test/classes/03f59550.json"},
        {"language", "EN"},
        {"level", 0},
        {"polyline", "_p~iF~ps|U_ulLnnqC"},
        {"smallThumbnailUrl", "https://media.vexlo.test/classes/small.png"},
    };
}

/// The six keys a full class needs.
inline nlohmann::json minimalFullClass()
{
    return {
        {"uuid", "03f59550-c8b4-5335-8602-7c670cfd80a2"},
        {"smallThumbnailUrl", "https://media.vexlo.test/classes/small.png"},
        {"jsonUrl", "https://files.vexlo.test/classes/03f59550.json"},
        {"level", 2},
        {"instructor", kInstructor},
        {"videoUrl", "https://media.vexlo.test/classes/video.mp4"},
    };
}

inline nlohmann::json block()
{
    // Each inner pair list starts with strings, so nlohmann builds min/max objects, not arrays.
    return {
        {"zone", 3},
        {"duration", 300000},
        {"type", 1},
        {"power", {{"min", 76}, {"max", 90}}},
        {"cadence", {{"min", 85}, {"max", 95}}},
        {"pulse", {{"min", 140}, {"max", 160}}},
    };
}

/// A history entry with its seven required keys.
inline nlohmann::json minimalHistoryEntry()
{
    // Upload minus start is 1260000 ms, 21 minutes, one more than the class lasts.
    return {
        {"activityUuid", "14a51b92-d498-541f-97ee-ff055aa6534a"},
        {"activityUrl", "https://files.vexlo.test/activities/14a51b92.json"},
        {"classDuration", 1200000},
        {"classUuid", "03f59550-c8b4-5335-8602-7c670cfd80a2"},
        {"startTime", 1765000000000},
        {"uploadTime", 1765001260000},
        {"userUuid", "4d88bcec-8ec9-5460-b148-4797504b0703"},
    };
}

/// An activity document with its five required keys.
inline nlohmann::json minimalActivity()
{
    return {
        {"userUuid", "4d88bcec-8ec9-5460-b148-4797504b0703"},
        {"classUuid", "03f59550-c8b4-5335-8602-7c670cfd80a2"},
        {"classDuration", 1200000},
        {"uploadTime", 1765001260000},
        {"startTime", 1765000000000},
    };
}

// T can't be deduced from the argument, so callers must name it.
template <class T>
std::expected<T, VexloHttpFetcher::DecodingError> decodeJson(const nlohmann::json& json)
{
    // Dumping to text first makes the decoder parse as well as map fields.
    return VexloHttpFetcher::VexloDecoder().decode<T>(json.dump());
}

template <class T>
nlohmann::json encodeJson(const T& value)
{
    auto json = VexloHttpFetcher::VexloEncoder().encodeToJson(value);
    // A failure becomes a JSON string, so comparing it with an expected object fails and can show
    // the reason.
    return json ? *json : nlohmann::json("encoding failed: " + json.error().description());
}

/// The keys of a JSON object, sorted.
inline std::vector<std::string> keysOf(const nlohmann::json& object)
{
    std::vector<std::string> keys;
    // The order comes from nlohmann::json's default sorted map; an ordered_json would keep
    // insertion order instead.
    for (const auto& [key, value] : object.items()) {
        keys.push_back(key);
    }
    return keys;
}

} // namespace VexloDezedozApi::testing
