#pragma once

#include <optional>

namespace VexloWorkout {

/// The video synchronisation rule's state and the rule itself. Every third workout second the
/// video time is compared with the workout time; a drift above 1.5 s, with no seek pending, is
/// sought to the workout time plus a lead (`tolerance`, raised by 0.5 at each seek); a pending
/// seek is cleared once the video is within the lead, and given up after four checks that still
/// find it unfinished while the lead is raised. The clock is the master: the workout time is
/// never corrected from the video.
/// Thread contract: main thread only.
struct ControlSeekTimeType {
    double tolerance = 0.5;
    double refreshTolerance = 0.0;
    bool enabledAutoSeek = true;

    /// A seek was issued and the video has not yet come within `tolerance` of the workout time.
    bool seeking = false;

    /// The position (seconds) to seek the video to for workout time `workoutSeconds` and video
    /// time `videoSeconds`, or nothing. A video time that is not a number never seeks and never
    /// clears a pending seek.
    [[nodiscard]] std::optional<double> syncSeekTime(double workoutSeconds, double videoSeconds);
};

} // namespace VexloWorkout
