#pragma once

#include <string>

namespace VexloComponents {

/// The minutes trained this week against the weekly goal, as the weekly bar shows them (on the
/// dashboard and in the history's header).
/// Thread contract: pure.
struct WeekFigures {
    /// The minutes rounded half away from zero ("45" for 44.5).
    std::string minutesText;
    /// The goal truncated toward zero ("390" for 390.9).
    std::string goalText;
    /// How full the track is, 0 to 1: the minutes beyond the goal never overfill it.
    double progress = 0.0;

    friend bool operator==(const WeekFigures&, const WeekFigures&) = default;
    /// Values that are not finite show 0.
    [[nodiscard]] static WeekFigures of(double minutes, double goal);
};

} // namespace VexloComponents
