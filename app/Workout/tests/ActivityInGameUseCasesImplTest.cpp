/*
 * Tests how the ride's use cases start uploads and deletions and send the finish event. Recording
 * doubles are supplied through the factories and note each start. Calls are made on the activity's
 * queue, as in a ride, and the main loop or the analytics scheduler is then run by hand, so the
 * tests can check the state before and after that hop.
 */
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Analytics/MediaItemConstants.h"
#include "Reactive/Empty.h"
#include "TestSupport/WaitOnQueue.h"
#include "UseCases/DeleteLocalActivityUseCase.h"
#include "UseCases/UploadActivityUseCase.h"
#include "VexloContainer/Activity.h"
#include "VexloContainer/Instructor.h"
#include "VexloContainer/MediaItem.h"
#include "Workout/ActivityInGameUseCasesImpl.h"
#include "support/AnalyticsFixture.h"
#include "support/StoreFixture.h"

namespace VexloWorkout {
namespace {

using VexloContainer::Activity;
using VexloContainer::testing::StoreFixture;
using VexloUseCases::RegisterReferences;

/// Records on which thread and for which screen each upload or deletion starts.
struct Calls {
    std::vector<std::thread::id> threads;
    std::vector<RegisterReferences> references;
};

// Shared by both doubles, so uploads and deletions land in one list in the order they start. The
// returned cancellable does nothing when cancelled.
Reactive::AnyCancellable record(Calls& calls, RegisterReferences reference)
{
    calls.threads.push_back(std::this_thread::get_id());
    calls.references.push_back(reference);
    return Reactive::AnyCancellable([] {});
}

// Notes uploads started through the overload that takes a reference. The using declaration keeps
// other base overloads of execute visible, which the overrides here would otherwise hide.
class RecordingUpload final : public VexloUseCases::UploadActivityUseCase {
public:
    explicit RecordingUpload(Calls& calls) : m_calls(calls) {}
    using VexloUseCases::UploadActivityUseCase::execute;
    Reactive::AnyCancellable execute(const std::shared_ptr<Activity>&, RegisterReferences reference,
                                     VexloUseCases::UseCaseOutcome) override
    {
        return record(m_calls, reference);
    }
    // Finishes without a value and records nothing, so an upload started this way would be missing
    // from the expected calls.
    Reactive::AnyPublisher<std::shared_ptr<Activity>, VexloUseCases::UseCaseError>
    execute(const std::shared_ptr<Activity>&) override
    {
        return Reactive::Empty<std::shared_ptr<Activity>, VexloUseCases::UseCaseError>();
    }

private:
    Calls& m_calls;
};

class RecordingDelete final : public VexloUseCases::DeleteLocalActivityUseCase {
public:
    explicit RecordingDelete(Calls& calls) : m_calls(calls) {}
    Reactive::AnyCancellable execute(const std::shared_ptr<Activity>&, RegisterReferences reference) override
    {
        return record(m_calls, reference);
    }
    // As with the upload, this form leaves no record; only execute counts as a started deletion.
    Reactive::AnyPublisher<Reactive::Void, VexloUseCases::UseCaseError> publisher(const std::shared_ptr<Activity>&,
                                                                                  RegisterReferences) override
    {
        return Reactive::Empty<Reactive::Void, VexloUseCases::UseCaseError>();
    }

private:
    Calls& m_calls;
};

TEST(ActivityInGameUseCasesImplTest, UploadAndDeletionCalledOnTheActivitysQueueStartOnMainForTheWorkoutScreen)
{
    StoreFixture store;
    auto context = store.container->newBackgroundContext();
    // The factories capture this and the counter below by reference, so both are declared before
    // the use cases that hold the factories.
    Calls calls;
    int kept = 0;
    ActivityInGameUseCasesImpl::Factories factories;
    factories.makeUploadActivity = [&] { return std::make_shared<RecordingUpload>(calls); };
    factories.makeDeleteLocalActivity = [&] { return std::make_shared<RecordingDelete>(calls); };
    factories.keep = [&](Reactive::AnyCancellable) { ++kept; };
    auto useCases = ActivityInGameUseCasesImpl::make(store.scheduler, std::move(factories));

    TestSupport::waitOnQueue(*context, [&] {
        auto activity = Activity::create(context);
        useCases->uploadActivity(activity);
        useCases->deleteLocalActivity(activity);
    });
    // The queue's work is done but the main loop has not run yet, so a start recorded by now could
    // only have come from the wrong thread.
    EXPECT_TRUE(calls.threads.empty()) << "nothing starts on the activity's queue";
    store.runMainLoop();
    // The test's own thread runs the main loop and so counts as the main thread; two entries, for
    // the upload and the deletion.
    const std::vector<std::thread::id> mainThread(2, std::this_thread::get_id());
    EXPECT_EQ(calls.threads, mainThread);
    EXPECT_EQ(calls.references, std::vector<RegisterReferences>(2, RegisterReferences::inGame));
    EXPECT_EQ(kept, 2) << "both outlive the workout in the application's set";
}

// The upload factory yields null and the others stay unset. The test passes if the calls below
// simply return.
TEST(ActivityInGameUseCasesImplTest, WithoutASignedInUploadTheRideStaysLocalAndNothingFails)
{
    StoreFixture store;
    auto context = store.container->newBackgroundContext();
    ActivityInGameUseCasesImpl::Factories factories;
    factories.makeUploadActivity = [] { return nullptr; };
    auto useCases = ActivityInGameUseCasesImpl::make(store.scheduler, std::move(factories));
    TestSupport::waitOnQueue(*context, [&] { useCases->uploadActivity(Activity::create(context)); });
    store.runMainLoop();
    useCases->clearTimedEvents(); // no analytics: nothing to clear
    SUCCEED();
}

// Sends the event for a ride with and without a class. With one, the event must be followed by a
// flush, so that it does not wait for a later batch; without one, nothing is sent.
TEST(ActivityInGameUseCasesImplTest, TheFinishEventLeavesAtOnceWithTheClassPropertiesAndOnlyForARideWithAClass)
{
    struct Case {
        const char* name;
        bool withClass;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases{
        {"a ride of a class", true, {"track:ACTIVITY", "flush"}},
        {"a ride without a class", false, {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        StoreFixture store;
        VexloAnalytics::testing::AnalyticsFixture analytics;
        analytics.managerWithRecorder();
        // Nothing leaves this machine: only the recording back end hears the event.
        analytics.instance->shutdown();
        auto context = store.container->newBackgroundContext();
        ActivityInGameUseCasesImpl::Factories factories;
        // A raw pointer: the analytics fixture is declared earlier and therefore outlives the use
        // cases.
        factories.events = analytics.instance.get();
        auto useCases = ActivityInGameUseCasesImpl::make(store.scheduler, std::move(factories));

        const auto instructorId = VexloContainer::testing::uuidFrom(7);
        TestSupport::waitOnQueue(*context, [&] {
            auto activity = Activity::create(context);
            if (test.withClass) {
                auto instructor = VexloContainer::Instructor::create(context);
                instructor->setUuid(instructorId);
                instructor->setName("Mara");
                auto session = VexloContainer::MediaItem::create(context);
                session->setUuid(VexloContainer::testing::uuidFrom(1));
                session->setTitle("Hill repeats");
                // The class refers to its instructor by identifier only, so the name expected
                // below has to be looked up in the context, where the instructor is not yet saved.
                session->setInstructor(instructorId);
                activity->setMediaItem(session);
            }
            useCases->sendFinishEvent(activity, 1200, true);
        });
        // The event is delivered on the analytics scheduler, not the store's, so this one must run
        // before the recorder is read.
        analytics.scheduler.runUntilIdle();

        std::vector<std::string> heard;
        for (const auto& call : analytics.recorder->calls()) {
            // Other calls the recorder heard are left out, so the comparison covers just the event
            // and the flush, in order.
            if (call.starts_with("track:") || call == "flush") {
                heard.push_back(call);
            }
        }
        EXPECT_EQ(heard, test.calls);
        const auto tracked = analytics.recorder->tracked();
        // Without a class there is no event to inspect. The empty check keeps front() valid when
        // the comparison above has already failed.
        if (!test.withClass || tracked.empty()) {
            continue;
        }
        const auto& properties = tracked.front().properties.value();
        EXPECT_EQ(*properties.at(VexloAnalytics::MediaItemConstants::name).as<std::string>(), "Hill repeats");
        EXPECT_EQ(*properties.at(VexloAnalytics::MediaItemConstants::instructorName).as<std::string>(), "Mara");
        // The seconds passed to sendFinishEvent.
        EXPECT_EQ(*properties.at("PART_MAIN_SECONDS").as<std::int64_t>(), 1200);
        EXPECT_FALSE(properties.contains("CONTEXT")) << "where the class was picked from is not the ride's";
    }
}

} // namespace
} // namespace VexloWorkout
