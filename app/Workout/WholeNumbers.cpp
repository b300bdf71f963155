/*
 * Converts floats to 64-bit integers, with rounding built on the saturating truncation.
 */
#include "Workout/WholeNumbers.h"

#include <cmath>
#include <limits>

namespace VexloWorkout::WholeNumbers {

std::int64_t truncated(float value)
{
    // NaN fails both range comparisons below, so it must be caught before the cast.
    if (std::isnan(value)) {
        return 0;
    }
    // 2^63 is exactly representable; anything at or beyond it saturates.
    constexpr float limit = 9223372036854775808.0f;
    if (value >= limit) {
        return std::numeric_limits<std::int64_t>::max();
    }
    // Exactly -2^63 fits and goes through the cast.
    if (value < -limit) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(value);
}

std::int64_t rounded(float value)
{
    return truncated(std::round(value));
}

} // namespace VexloWorkout::WholeNumbers
