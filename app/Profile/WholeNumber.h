#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace VexloProfile {

/// `value` cut toward zero into 64 bits: not-a-number reads 0 and values beyond the range take its
/// nearest end, so no conversion is ever out of range. Thread contract: any thread.
[[nodiscard]] inline std::int64_t wholeNumber(double value)
{
    if (std::isnan(value)) {
        return 0;
    }
    constexpr double lowest = static_cast<double>(std::numeric_limits<std::int64_t>::min());
    constexpr double highest = 9223372036854774784.0; // the largest double below 2^63
    return static_cast<std::int64_t>(std::clamp(std::trunc(value), lowest, highest));
}

} // namespace VexloProfile
