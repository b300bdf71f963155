/*
 * Converts between seconds or milliseconds and a count of ticks at a timescale. Input that cannot
 * be represented gives a default, non-numeric time.
 */
#include "VexloPlayer/MediaTime.h"

#include <cmath>
#include <limits>

namespace VexloPlayer {

MediaTime MediaTime::makeWithSeconds(double seconds, std::int32_t preferredTimescale)
{
    if (!std::isfinite(seconds) || preferredTimescale <= 0) {
        return MediaTime{};
    }
    // Rounds to the nearest tick: 1.5 seconds at timescale 6000 gives 9000.
    const double ticks = std::round(seconds * preferredTimescale);
    // Beyond what 64 bits hold the time is meaningless; treat it as invalid rather than overflow.
    if (std::fabs(ticks) >= 9.0e18) {
        return MediaTime{};
    }
    return MediaTime{static_cast<std::int64_t>(ticks), preferredTimescale, Kind::numeric};
}

MediaTime MediaTime::fromMilliseconds(std::int64_t milliseconds)
{
    return MediaTime{milliseconds, 1000, Kind::numeric};
}

double MediaTime::seconds() const
{
    if (!isNumeric()) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return static_cast<double>(value) / timescale;
}

std::int64_t MediaTime::milliseconds() const
{
    if (!isNumeric()) {
        // Integers have no not-a-number, so callers must check isNumeric() to tell this from a
        // real zero.
        return 0;
    }
    return static_cast<std::int64_t>(std::llround(static_cast<double>(value) * 1000.0 / timescale));
}

} // namespace VexloPlayer
