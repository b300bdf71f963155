/*
 * Converts a second's live readings to the stored field types, replacing each unusable reading
 * with that field's value from the previous sample. The previous sample starts as all zeros, so a
 * bad reading in the first second is stored as 0. The choice of watts for calories is separate and
 * uses no earlier sample.
 */
#include "Workout/SecondRecorder.h"

#include <cmath>
#include <limits>

#include "Workout/PowerConversions.h"

namespace VexloWorkout {
namespace {

/// `value` truncated into 32 bits, or `last` when it is not finite or does not fit.
std::int32_t whole32(float value, std::int32_t last)
{
    if (!std::isfinite(value) || value <= -2147483649.0f || value >= 2147483648.0f) {
        return last;
    }
    return static_cast<std::int32_t>(value);
}

/// `value` rounded halves away from zero, or `last` when it is not finite or does not fit.
std::int64_t rounded64(float value, std::int64_t last)
{
    const float rounded = std::round(value);
    // 2^63 itself does not fit and is refused, while -2^63 fits exactly and passes. Rounding comes
    // first, so 2.5 gives 3 and -2.5 gives -3.
    if (!std::isfinite(rounded) || rounded >= 9223372036854775808.0f || rounded < -9223372036854775808.0f) {
        return last;
    }
    return static_cast<std::int64_t>(rounded);
}

double finiteOr(double value, double last)
{
    return std::isfinite(value) ? value : last;
}

} // namespace

RecordedSecond SecondRecorder::record(std::int64_t second, std::optional<float> measuredWatts, float cadence,
                                      float heartRate, double speed, float intensityPoints, float cadencePoints,
                                      double lastCalories, double totalCalories)
{
    RecordedSecond sample;
    // A second without a device stores 0, which also becomes the last value: 200 W, then absent,
    // then NaN records 200, 0, 0.
    sample.power = measuredWatts ? whole32(*measuredWatts, m_last.power) : 0;
    sample.cadence = whole32(cadence, m_last.cadence);
    sample.heartRate = whole32(heartRate, m_last.heartRate);
    sample.timeMiliseconds = second * 1000;
    sample.intensityPoints = rounded64(intensityPoints, m_last.intensityPoints);
    sample.cadencePoints = rounded64(cadencePoints, m_last.cadencePoints);
    sample.speed = finiteOr(speed, m_last.speed);
    sample.lastCalories = finiteOr(lastCalories, m_last.lastCalories);
    sample.totalCalories = finiteOr(totalCalories, m_last.totalCalories);
    m_last = sample;
    return sample;
}

float SecondRecorder::caloriesWatts(std::optional<float> measuredWatts, float goalPercent, float ftp)
{
    // The goal stands in only for an absent reading; a measured NaN gives 0, not the goal.
    const float watts = measuredWatts ? *measuredWatts : PowerConversions::valueOfPercent(ftp, goalPercent);
    return std::isfinite(watts) ? watts : 0.0f;
}

} // namespace VexloWorkout
