/*
 * Splits a count of seconds by integer division and joins the parts as text; the hour form hands
 * anything below one hour to the minute form.
 */
#include "Domain/DurationTexts.h"

#include <cstdio>

namespace VexloDomain::DurationTexts {

namespace {

/// printf's "%02lld" for every number of the pattern.
std::string twoDigits(std::int64_t value)
{
    // The longest 64-bit value takes 20 characters with its sign, plus the terminator, so the text
    // always fits.
    char text[32];
    std::snprintf(text, sizeof text, "%02lld", static_cast<long long>(value));
    return text;
}

} // namespace

std::string formatHoursMinutesSeconds(std::int64_t seconds)
{
    // 3725 gives "01:02:05", while 3599 gives "59:59". Negative values never pass this test: -7200
    // reads "-120:00".
    if (seconds / 3600 > 0) {
        return twoDigits(seconds / 3600) + ":" + twoDigits((seconds / 60) % 60) + ":" + twoDigits(seconds % 60);
    }
    return formatMinutesSeconds(seconds);
}

std::string formatMinutesSeconds(std::int64_t seconds)
{
    return twoDigits(seconds / 60) + ":" + twoDigits(seconds % 60);
}

std::string formatMinutesSecondsMarks(std::int64_t seconds)
{
    return twoDigits(seconds / 60) + "'" + twoDigits(seconds % 60) + "''";
}

std::string formatMinutesOfHour(std::int64_t seconds)
{
    return twoDigits((seconds / 60) % 60);
}

} // namespace VexloDomain::DurationTexts
