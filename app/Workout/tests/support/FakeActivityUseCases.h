/*
 * Lets a ride run in tests with a real activity in the store but without the real use cases behind
 * it. Creating and deleting act on the object context, while finish, upload and clear requests
 * only leave counts for the test to read.
 */
#pragma once

#include <atomic>
#include <chrono>
#include <memory>

#include "VexloContainer/Activity.h"
#include "VexloContainer/ObjectContext.h"
#include "Workout/ActivityInGameUseCases.h"

namespace VexloWorkout::TestDoubles {

/// Stands in for the activity use cases: creates the activity of `userUUID` with FTP `ftp` and
/// counts the ends it is asked for; deleting deletes and saves, as the use case does.
class FakeActivityUseCases final : public ActivityInGameUseCases {
public:
    FakeActivityUseCases(VexloContainer::Uuid userUUID, float ftp, VexloContainer::Date start)
        : m_userUUID(userUUID), m_ftp(ftp), m_start(start)
    {}

    // The activity is created in the caller's context and not saved here; saving is left to the
    // caller.
    std::shared_ptr<VexloContainer::Activity>
    createLocalActivity(const std::shared_ptr<VexloContainer::ObjectContext>& context) override
    {
        auto activity = VexloContainer::Activity::create(context);
        activity->setUserUUID(m_userUUID);
        activity->setUserUpf(m_ftp);
        activity->setStartTime1970(m_start);
        activity->setClassMode("POWER");
        return activity;
    }
    // Only the seconds of the latest call are kept; the activity and the flag are ignored.
    void sendFinishEvent(const std::shared_ptr<VexloContainer::Activity>&, std::int64_t seconds, bool) override
    {
        finishEvents += 1;
        finishSeconds = seconds;
    }
    void uploadActivity(const std::shared_ptr<VexloContainer::Activity>&) override { uploads += 1; }
    void deleteLocalActivity(const std::shared_ptr<VexloContainer::Activity>& activity) override
    {
        deletions += 1;
        // Fetched before the deletion, while the activity still belongs to its context.
        auto context = activity->managedObjectContext();
        context->deleteObject(activity);
        (void)context->save();
    }
    void clearTimedEvents() override { cleared += 1; }

    // Atomic so that a test can read a count while another thread makes the calls.
    std::atomic<int> finishEvents = 0;
    std::atomic<std::int64_t> finishSeconds = 0;
    std::atomic<int> uploads = 0;
    std::atomic<int> deletions = 0;
    std::atomic<int> cleared = 0;

private:
    VexloContainer::Uuid m_userUUID;
    float m_ftp;
    VexloContainer::Date m_start;
};

} // namespace VexloWorkout::TestDoubles
