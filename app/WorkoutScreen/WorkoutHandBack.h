#pragma once

#include "VexloContainer/ObjectID.h"

namespace VexloWorkoutScreen {

/// What the workout screen hands back to the program when a ride ends; the shell implements it
/// over its application context. Thread contract: main thread.
class WorkoutHandBack {
public:
    virtual ~WorkoutHandBack() = default;
    /// Leaves the workout and releases the per-workout container.
    virtual void closeWorkout() = 0;
    /// Opens the saved activity's summary (context "ACTIVITY_SUMMARY"); called 1 s after the close.
    virtual void showSummary(VexloContainer::ObjectID activity) = 0;
    /// Drops the analytics client's timed events of the ride.
    virtual void clearTimedEvents() = 0;

protected:
    WorkoutHandBack() = default;
    WorkoutHandBack(const WorkoutHandBack&) = default;
    WorkoutHandBack& operator=(const WorkoutHandBack&) = default;
};

} // namespace VexloWorkoutScreen
