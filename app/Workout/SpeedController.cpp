/*
 * Computes distance as mean speed times elapsed time, either from all speeds at once or from a
 * running sum.
 */
#include "Workout/SpeedController.h"

namespace VexloWorkout {

void SpeedController::update(std::int64_t elapsedMilliseconds, std::span<const double> speeds)
{
    float sum = 0;
    for (const double speed : speeds) {
        sum += static_cast<float>(speed);
    }
    replace(elapsedMilliseconds, sum, speeds.size());
}

void SpeedController::add(std::int64_t elapsedMilliseconds, double speed)
{
    // Each speed is narrowed before adding, as in update, so both round alike.
    m_sum += static_cast<float>(speed);
    ++m_count;
    replace(elapsedMilliseconds, m_sum, m_count);
}

void SpeedController::replace(std::int64_t elapsedMilliseconds, float sum, std::size_t count)
{
    // Speeds 5, 6 and 7 at 3000 ms give a mean of 6 and 18 m; no speeds give 0 m.
    const float mean = count == 0 ? 0.0f : sum / static_cast<float>(count);
    const double seconds = static_cast<double>(elapsedMilliseconds) / 1000.0;
    m_distance = static_cast<double>(mean) * seconds;
}

} // namespace VexloWorkout
