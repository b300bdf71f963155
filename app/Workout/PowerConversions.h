#pragma once

#include <cstdint>

/// Watts and percent of the rider's FTP, in single precision.
/// Thread contract: pure functions; any thread.
namespace VexloWorkout::PowerConversions {

/// `value` watts as a whole percentage of `total` (value ÷ total × 100, rounded halves away from
/// zero). 0 when `total` is not above 0 or the quotient is not a number; a quotient beyond the
/// 64-bit range saturates at its end.
[[nodiscard]] std::int64_t percentOf(std::int64_t value, float total);
/// `percent` of `total` watts (percent × total ÷ 100), not rounded.
[[nodiscard]] float valueOfPercent(float total, float percent);

} // namespace VexloWorkout::PowerConversions
