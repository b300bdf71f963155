/*
 * Holds stateless arithmetic for turning raw counters and event times into deltas and rates, and
 * for fitting values into integer ranges. Both rate functions take the elapsed ticks from
 * timeDelta() and the event count from diffRollover(), so each corrects for one wrap of the time
 * and of the counter. clampRound() chains clamp() and round().
 */
#include "PayloadHelper.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace VXCommDeviceFramework {

namespace {
// Times wrap at 65536: from 65000 to 100 is -64900 + 65536 = 636 ticks. Longer gaps than one wrap
// cannot be told apart.
std::int64_t timeDelta(int currentTime, int previousTime)
{
    std::int64_t dt = static_cast<std::int64_t>(currentTime) - previousTime;
    if (dt < 0) {
        dt += 65536;
    }
    return dt;
}
} // namespace

float PayloadHelper::clamp(float value, float min, float max)
{
    // With this argument order a NaN value fails the inner comparison and comes out as min.
    return std::min(max, std::max(min, value));
}

std::int32_t PayloadHelper::round(double value)
{
    if (std::isnan(value)) {
        return 0;
    }
    const double rounded = value < 0.0 ? std::trunc(value - 0.5) : std::trunc(value + 0.5);
    // Both limits are exact in a double, so clamping before the cast keeps the conversion defined.
    constexpr double low = std::numeric_limits<std::int32_t>::min();
    constexpr double high = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(rounded, low, high));
}

std::int32_t PayloadHelper::clampRound(float value, float min, float max)
{
    return round(clamp(value, min, max));
}

std::int64_t PayloadHelper::diffRollover(std::int64_t current, std::int64_t previous, int bits)
{
    if (bits >= 32) {
        // Unsigned subtraction wraps modulo 2^32: 5 - 4294967294 gives 7, and a small step
        // backwards gives a negative result.
        const auto difference = static_cast<std::uint32_t>(current) - static_cast<std::uint32_t>(previous);
        return static_cast<std::int32_t>(difference);
    }
    std::int64_t difference = current - previous;
    if (difference < 0) {
        // For 8 bits, 250 to 3 is -247 + 256 = 9.
        difference += std::int64_t{1} << std::clamp(bits, 0, 31);
    }
    return difference;
}

std::int32_t PayloadHelper::getIntRateMin(std::int64_t current, std::int64_t previous, int currentTime,
                                          int previousTime, int bits)
{
    const std::int64_t dt = timeDelta(currentTime, previousTime);
    if (dt == 0) {
        return 0;
    }
    // 61440 is 60 * 1024. Multiplying first keeps precision: 2 events in 1500 ticks give 122880 /
    // 1500 = 81.
    const std::int64_t rate = diffRollover(current, previous, bits) * 61440 / dt;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(rate, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

float PayloadHelper::getFloatRateMin(std::int64_t current, std::int64_t previous, int currentTime, int previousTime,
                                     int bits)
{
    const std::int64_t dt = timeDelta(currentTime, previousTime);
    if (dt == 0) {
        return 0.0F;
    }
    return static_cast<float>(static_cast<double>(diffRollover(current, previous, bits)) * 1024.0 /
                              static_cast<double>(dt));
}

std::string PayloadHelper::payloadString(const std::uint8_t* bytes, int length)
{
    if (bytes == nullptr || length <= 0) {
        return {};
    }
    return {reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length)};
}

} // namespace VXCommDeviceFramework
