#include "Components/WeekFigures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace VexloComponents {

WeekFigures WeekFigures::of(double minutes, double goal)
{
    // A value beyond the 64-bit range or not finite has no whole number to show.
    const auto whole = [](double value) {
        constexpr double limit = 9.2e18;
        return std::isfinite(value) && std::abs(value) < limit ? static_cast<std::int64_t>(value) : std::int64_t{0};
    };
    const bool measurable = std::isfinite(minutes) && std::isfinite(goal) && goal > 0;
    return {.minutesText = std::to_string(whole(std::round(minutes))),
            .goalText = std::to_string(whole(goal)),
            .progress = measurable ? std::clamp(std::min(minutes, goal) / goal, 0.0, 1.0) : 0.0};
}

} // namespace VexloComponents
