#pragma once

#include <cstdint>

/// Floats into 64-bit integers without undefined behaviour: not a number gives 0, a value beyond
/// the range gives the range's nearest end.
/// Thread contract: pure functions; any thread.
namespace VexloWorkout::WholeNumbers {

/// Rounded to the nearest whole number, halves away from zero.
[[nodiscard]] std::int64_t rounded(float value);
/// Truncated toward zero.
[[nodiscard]] std::int64_t truncated(float value);

} // namespace VexloWorkout::WholeNumbers
