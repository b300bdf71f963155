#include "Workout/SpeedController.h"

namespace VexloWorkout {

void SpeedController::update(std::int64_t elapsedMilliseconds, std::span<const double> speeds)
{
    float sum = 0;
    for (const double speed : speeds) {
        sum += static_cast<float>(speed);
    }
    const float mean = speeds.empty() ? 0.0f : sum / static_cast<float>(speeds.size());
    const double seconds = static_cast<double>(elapsedMilliseconds) / 1000.0;
    m_distance = static_cast<double>(mean) * seconds;
}

} // namespace VexloWorkout
