#pragma once

#include <cstdint>
#include <memory>

namespace VexloContainer {
class Activity;
class ObjectContext;
} // namespace VexloContainer

namespace VexloWorkout {

/// What recording a ride needs of the use cases and analytics: create the ride's activity, send
/// the finish event, upload a finished activity, delete a discarded one. The per-workout
/// container implements it over the activity use cases.
/// Thread contract: createLocalActivity and sendFinishEvent run on `context`'s (the activity's)
/// queue; uploadActivity and deleteLocalActivity are called there too and go on asynchronously
/// (they outlive the workout); clearTimedEvents on the main thread.
class ActivityInGameUseCases {
public:
    virtual ~ActivityInGameUseCases() = default;

    /// A new activity of this ride in `context` (start time now, the class, the rider's FTP as
    /// `userUpf`), not saved yet; null when it cannot be made.
    virtual std::shared_ptr<VexloContainer::Activity>
    createLocalActivity(const std::shared_ptr<VexloContainer::ObjectContext>& context) = 0;
    /// The finish analytics event of a saved ride of `inGameDurationSeconds`.
    virtual void sendFinishEvent(const std::shared_ptr<VexloContainer::Activity>& activity,
                                 std::int64_t inGameDurationSeconds, bool isPowerTraining) = 0;
    virtual void uploadActivity(const std::shared_ptr<VexloContainer::Activity>& activity) = 0;
    virtual void deleteLocalActivity(const std::shared_ptr<VexloContainer::Activity>& activity) = 0;
    /// Clears the analytics' timed events when the ride ends.
    virtual void clearTimedEvents() = 0;

protected:
    ActivityInGameUseCases() = default;
    ActivityInGameUseCases(const ActivityInGameUseCases&) = default;
    ActivityInGameUseCases& operator=(const ActivityInGameUseCases&) = default;
};

} // namespace VexloWorkout
