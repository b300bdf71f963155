/*
 * Converts between watts and percentages of a reference power, rounding only on the way to a
 * percentage.
 */
#include "Workout/PowerConversions.h"

#include "Workout/WholeNumbers.h"

namespace VexloWorkout::PowerConversions {

std::int64_t percentOf(std::int64_t value, float total)
{
    // The negated comparison also catches a NaN total, which `total <= 0` would let through.
    if (!(total > 0.0f)) {
        return 0;
    }
    return WholeNumbers::rounded(static_cast<float>(value) / total * 100.0f);
}

float valueOfPercent(float total, float percent)
{
    return percent * total / 100.0f;
}

} // namespace VexloWorkout::PowerConversions
