/*
 * Decides when the video must jump to rejoin the workout clock. Calls read and change the lead and
 * the pending flag, so a session has to keep using the same instance.
 */
#include "Workout/ControlSeekTimeType.h"

#include <cmath>

namespace VexloWorkout {

std::optional<double> ControlSeekTimeType::syncSeekTime(double workoutSeconds, double videoSeconds)
{
    if (!enabledAutoSeek) {
        return std::nullopt;
    }
    // Whole seconds that are multiples of 1.5 are the multiples of 3: every third second.
    if (std::fmod(std::round(workoutSeconds), 1.5) != 0.0) {
        return std::nullopt;
    }
    const double drift = std::fabs(workoutSeconds - videoSeconds);
    if (drift > 1.5 && !seeking) {
        // With workout time 30, video time 27 and the initial lead of 0.5, the drift is 3, the
        // lead rises to 1.0 and the answer is 31.
        seeking = true;
        tolerance += 0.5;
        return workoutSeconds + tolerance;
    }
    if (drift < tolerance) {
        seeking = false;
    }
    if (tolerance > 0.5 && seeking) {
        refreshTolerance += 1.0;
        if (refreshTolerance >= 4.0) {
            tolerance = 0.5;
            refreshTolerance = 0.0;
            seeking = false;
        }
    }
    return std::nullopt;
}

} // namespace VexloWorkout
