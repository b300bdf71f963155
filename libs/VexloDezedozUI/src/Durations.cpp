#include "VexloDezedozUI/Durations.h"

#include <cstdio>

namespace VexloDezedozUI {
namespace {

// printf's "%02i": at least two digits, zero padded; a negative value keeps its sign.
std::string twoDigits(std::int64_t value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02lld", static_cast<long long>(value));
    return buffer;
}

} // namespace

std::string timeString(std::int64_t seconds)
{
    if (seconds < 3600) {
        return timeStringMinutesAndSeconds(seconds);
    }
    return twoDigits(seconds / 3600) + ":" + twoDigits((seconds % 3600) / 60) + ":" + twoDigits(seconds % 60);
}

std::string timeStringMinutesAndSeconds(std::int64_t seconds)
{
    return timeStringMinutes(seconds) + ":" + twoDigits(seconds % 60);
}

std::string timeStringMinutesAndSecondsComillas(std::int64_t seconds)
{
    return timeStringMinutes(seconds) + "'" + twoDigits(seconds % 60) + "''";
}

std::string timeStringMinutes(std::int64_t seconds)
{
    // Without an hours field the hours stay in the minutes: an hour and a quarter is 75.
    return twoDigits(seconds / 60);
}

} // namespace VexloDezedozUI
