/*
 * Tests the recording of a ride against a store on disk, from the first save to finish, discard or
 * an abrupt end. Each test makes a controller, rides simulated seconds on a manual clock and calls
 * settle before checking. Stored results are read through fresh contexts, so they show what was
 * saved and not what the recorder still holds in memory. The use cases are fakes that count
 * uploads, deletions and events.
 */
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "Analytics/TrainingStressScore.h"
#include "TestSupport/WaitOnQueue.h"
#include "VexloContainer/Activity.h"
#include "VexloContainer/Sample.h"
#include "Workout/ActivityInGameController.h"
#include "support/FakeActivityUseCases.h"
#include "support/StoreFixture.h"

namespace VexloWorkout {
namespace {

using namespace std::chrono_literals;
using VexloContainer::Activity;
using VexloContainer::testing::StoreFixture;
using VexloContainer::testing::StoreKind;
using VexloContainer::testing::uuidFrom;

// A fixed start lets the tests compare end times exactly.
const VexloContainer::Date rideStart = VexloContainer::Date(std::chrono::hours(24 * 20000) + 10h);

class ActivityInGameControllerTest : public testing::Test {
protected:
    // Replaces the fixture's context, so settle waits only for the queue of the controller made
    // last.
    std::shared_ptr<ActivityInGameController> make(bool isPowerTraining = true)
    {
        context = store.container->newBackgroundContext();
        return ActivityInGameController::make(store.scheduler, context, isPowerTraining, useCases);
    }
    /// Lets the activity's queue finish what it was given, then the main queue what came back.
    void settle()
    {
        TestSupport::waitOnQueue(*context, [] {});
        store.runMainLoop();
    }
    /// The rider's activities as a fresh context reads them from the store (saved data only).
    std::vector<std::shared_ptr<Activity>> storedActivities() const
    {
        auto reader = store.container->newBackgroundContext();
        return TestSupport::waitOnQueue(*reader,
                                        [&] { return reader->fetch(Activity::defaultFetchRequest(user)).value(); });
    }
    // Counts the samples of the first activity only, or 0 without one, so a test should have a
    // single activity in the store when it calls this.
    std::size_t storedSampleCount() const
    {
        auto reader = store.container->newBackgroundContext();
        return TestSupport::waitOnQueue(*reader, [&] {
            auto activities = reader->fetch(Activity::defaultFetchRequest(user)).value();
            return activities.empty() ? std::size_t{0} : activities.front()->samples().size();
        });
    }
    void deleteStoredActivities() const
    {
        auto writer = store.container->newBackgroundContext();
        TestSupport::waitOnQueue(*writer, [&] {
            const auto activities = writer->fetch(Activity::defaultFetchRequest(user)).value();
            for (const auto& activity : activities) {
                writer->deleteObject(activity);
            }
            // ASSERT needs a function returning void and leaves only this lambda on failure, not
            // the test that called the helper.
            ASSERT_TRUE(writer->save().has_value());
        });
    }
    /// One second of riding at `second`: the clock ticks, then the second is recorded.
    void ride(ActivityInGameController& controller, std::int64_t from, std::int64_t to)
    {
        for (std::int64_t second = from; second <= to; ++second) {
            // The clock moves before the sample is added, so a save due at second 10 runs with
            // samples 1 to 9. The sample counts expected below depend on this order.
            store.scheduler.advance(1s);
            controller.addSample(200, 90, 8.0, 140, second * 1000, 0.2, second, second / 2,
                                 0.2 * static_cast<double>(second));
        }
    }

    // A file store, because some tests open the same data again through SQLite or a second
    // container.
    StoreFixture store{StoreKind::file};
    // Must be declared before useCases, whose initializer reads it.
    VexloContainer::Uuid user = uuidFrom(7);
    std::shared_ptr<TestDoubles::FakeActivityUseCases> useCases =
        std::make_shared<TestDoubles::FakeActivityUseCases>(user, 250.0f, rideStart);
    std::shared_ptr<VexloContainer::ObjectContext> context;
};

TEST_F(ActivityInGameControllerTest, CreationSavesTheActivityWithItsClassMode)
{
    for (const bool power : {true, false}) {
        SCOPED_TRACE(power);
        auto controller = make(power);
        settle();
        auto activities = storedActivities();
        ASSERT_EQ(activities.size(), 1u);
        EXPECT_EQ(activities.front()->classMode(), power ? "POWER" : "HR");
        // Removes this pass's activity, so that the next mode again finds exactly one.
        controller->discard();
        settle();
        EXPECT_TRUE(storedActivities().empty());
    }
}

TEST_F(ActivityInGameControllerTest, SavesEveryTenSecondsSoAtMostTenAreLost)
{
    auto controller = make();
    ride(*controller, 1, 25);
    settle();
    // Saved at 10 s and 20 s, each before that second's sample.
    EXPECT_EQ(storedSampleCount(), 19u);
    ride(*controller, 26, 30);
    settle();
    EXPECT_EQ(storedSampleCount(), 29u);
    auto activity = storedActivities().front();
    // The totals come from the last saved sample, second 29: intensity points 29 and cadence
    // points 29 / 2 = 14.
    EXPECT_EQ(activity->intensityPoints(), 29);
    EXPECT_EQ(activity->cadencePoints(), 14);
    EXPECT_EQ(activity->endTime1970(), rideStart + 29s);
    EXPECT_EQ(activity->activityDuration(), 29'000) << "the history shows a ride cut short with its length";
    // With the timer stopped, the seconds 40 and beyond no longer trigger a save, although samples
    // keep coming.
    controller->stopTimer();
    ride(*controller, 31, 45);
    settle();
    EXPECT_EQ(storedSampleCount(), 29u);
}

// The average heart rate is checked before settle, so it must be current as soon as addSample
// returns, while the distance is read only after the activity's queue has run.
TEST_F(ActivityInGameControllerTest, DistanceAndAverageHeartRate)
{
    auto controller = make();
    EXPECT_EQ(controller->averageHeartRate(), 0);
    EXPECT_FALSE(controller->distance().has_value());
    const double speeds[] = {5, 6, 7};
    const std::int32_t heartRates[] = {100, 101, 101};
    for (int index = 0; index < 3; ++index) {
        controller->addSample(200, 90, speeds[index], heartRates[index], (index + 1) * 1000, 0, 0, 0, 0);
    }
    // 302 / 3 is 100.67, which is truncated and not rounded.
    EXPECT_EQ(controller->averageHeartRate(), 100);
    settle();
    ASSERT_TRUE(controller->distance().has_value());
    // The mean speed of 6 over 3 seconds.
    EXPECT_DOUBLE_EQ(*controller->distance(), 18.0);
    controller->discard();
    settle();
}

// The figures passed to finish win over those of the samples: only 60 seconds are ridden, yet the
// activity ends after 1800 s with 61 intensity points, where the last sample had 60.
TEST_F(ActivityInGameControllerTest, FinishWritesTheFiguresSavesAndUploadsOnce)
{
    auto controller = make();
    ride(*controller, 1, 60);
    std::optional<ActivityInGameController::Result> result;
    controller->finish(61, 30, 1800, 0.2, 12.5, [&](const auto& outcome) { result = outcome; });
    EXPECT_FALSE(result.has_value()); // never inline
    settle();
    ASSERT_TRUE(result.has_value());
    ASSERT_TRUE(result->has_value());
    auto activity = storedActivities().front();
    // The outer dereference opens the optional filled by the callback, the inner one the
    // successful result, which is the stored activity's identifier.
    EXPECT_EQ(activity->objectID(), **result);
    EXPECT_EQ(activity->endTime1970(), rideStart + 30min);
    EXPECT_EQ(activity->activityDuration(), 1'800'000);
    EXPECT_EQ(activity->intensityPoints(), 61);
    EXPECT_EQ(activity->cadencePoints(), 30);
    EXPECT_DOUBLE_EQ(activity->calories(), 12.5);
    EXPECT_FLOAT_EQ(activity->intensityFactor(), 0.8f); // 200 W against 250 W
    EXPECT_EQ(storedSampleCount(), 60u);
    EXPECT_EQ(useCases->finishEvents, 1);
    EXPECT_EQ(useCases->finishSeconds, 1800);
    EXPECT_EQ(useCases->uploads, 1);
    EXPECT_EQ(useCases->cleared, 1);
    // No save after the end.
    store.scheduler.advance(30s);
    // An empty scheduler shows that the periodic save was cancelled, not merely that it had
    // nothing to write.
    EXPECT_EQ(store.scheduler.pendingCount(), 0u);
}

// Tries each pair of end requests back to back, before anything settles, so the second arrives
// while the first may still be in progress. The first alone decides whether the ride is uploaded
// and kept or deleted.
TEST_F(ActivityInGameControllerTest, OnlyTheFirstEndRequestCounts)
{
    enum class End { save, discard };
    struct Row {
        End first, second;
        int uploads, deletions;
        std::size_t stored;
    };
    const Row rows[] = {
        {End::save, End::save, 1, 0, 1},
        {End::save, End::discard, 1, 0, 1},
        {End::discard, End::save, 0, 1, 0},
        {End::discard, End::discard, 0, 1, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(row.first) << " then " << static_cast<int>(row.second));
        // New fakes for each row, so that the counts start from zero.
        useCases = std::make_shared<TestDoubles::FakeActivityUseCases>(user, 250.0f, rideStart);
        auto controller = make();
        ride(*controller, 1, 5);
        int completions = 0;
        for (const End end : {row.first, row.second}) {
            if (end == End::save) {
                controller->finish(5, 2, 5, 0.2, 1, [&](const auto&) { ++completions; });
            } else {
                controller->discard();
            }
        }
        settle();
        EXPECT_TRUE(controller->hasEnded());
        EXPECT_EQ(useCases->uploads, row.uploads);
        EXPECT_EQ(useCases->deletions, row.deletions);
        // A finish that comes second is dropped without calling its completion.
        EXPECT_EQ(completions, row.first == End::save ? 1 : 0);
        EXPECT_EQ(storedActivities().size(), row.stored);
        // Rows that saved leave an activity behind, which would spoil the next row's count.
        deleteStoredActivities();
    }
}

TEST_F(ActivityInGameControllerTest, AFailedSaveIsReportedAndNothingIsUploaded)
{
    auto controller = make();
    ride(*controller, 1, 5);
    // Lets the creation save complete first, so that only the final save meets the missing store.
    settle();
    ASSERT_TRUE(store.container->removePersistenCoordinator().has_value());
    std::optional<ActivityInGameController::Result> result;
    controller->finish(5, 2, 5, 0.2, 1, [&](const auto& outcome) { result = outcome; });
    settle();
    // The completion must run even on failure; the optional shows that it was called, the value
    // inside whether the save succeeded.
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->has_value());
    EXPECT_EQ(useCases->uploads, 0);
}

TEST_F(ActivityInGameControllerTest, AFinalSaveTheStoreRefusesKeepsWhatTheRideStored)
{
    auto controller = make();
    ride(*controller, 1, 15); // the 10 s save has stored the ride
    settle();
    // The store's file refuses any further change to an activity from here on.
    const auto file = (std::filesystem::path(store.folder.path()) / "vexlo3.sqlite").string();
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
    // Closes the handle on each way out, including an ASSERT that returns early.
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, &sqlite3_close);
    const auto exec = [&db](const char* sql) { return sqlite3_exec(db.get(), sql, nullptr, nullptr, nullptr); };
    // The trigger aborts updates of an existing activity row but not reads, so the final save
    // fails while the earlier data can still be checked.
    ASSERT_EQ(exec("CREATE TRIGGER refuse BEFORE UPDATE ON \"Activity\" BEGIN SELECT RAISE(ABORT, 'refused'); END"),
              SQLITE_OK);
    std::optional<ActivityInGameController::Result> result;
    controller->finish(15, 7, 15, 0.2, 3, [&](const auto& outcome) { result = outcome; });
    settle();
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->has_value()) << "the refused write is reported";
    EXPECT_EQ(useCases->uploads, 0);
    EXPECT_EQ(useCases->deletions, 0) << "the ride is not thrown away";
    ASSERT_EQ(exec("DROP TRIGGER refuse"), SQLITE_OK);
    const auto stored = storedActivities();
    ASSERT_EQ(stored.size(), 1u) << "what the ride stored stays for a later upload";
    // Only samples 1 to 9 from the save at 10 s. The refused save would have added the later ones,
    // and none of them may remain from it.
    EXPECT_EQ(storedSampleCount(), 9u);
}

// Drops the recorder and its context without finish or discard, then opens the same folder with a
// second container, as a new start of the program would.
TEST_F(ActivityInGameControllerTest, AStoreReopenedAfterTheRecorderIsGoneFindsTheRide)
{
    auto controller = make();
    ride(*controller, 1, 25);
    settle();
    const auto folder = store.folder.path();
    controller.reset(); // gone without an end: only the 10 s saves reached the file
    context.reset();
    VexloContainer::ManagerContainer reopened("vexlo3");
    auto prepared = VexloContainer::testing::collect(reopened.prepare(folder, false));
    ASSERT_FALSE(prepared.error);
    auto reader = reopened.newBackgroundContext();
    TestSupport::waitOnQueue(*reader, [&] {
        auto activities = reader->fetch(Activity::defaultFetchRequest(user)).value();
        ASSERT_EQ(activities.size(), 1u);
        // The ride reached 25 s, but the last save, at 20 s, held samples 1 to 19.
        EXPECT_EQ(activities.front()->samples().size(), 19u);
        EXPECT_EQ(activities.front()->endTime1970(), rideStart + 19s);
        EXPECT_EQ(activities.front()->activityDuration(), 19'000);
    });
}

// The training figures must be written with the periodic saves, since no finish ever runs here to
// compute them.
TEST_F(ActivityInGameControllerTest, ARideFoundAfterACrashHasItsTrainingFiguresAsOfItsLastSave)
{
    struct Row {
        const char* name;
        std::int64_t riddenTo;
        std::size_t stored;
        float intensityFactor, tss;
    };
    // Steady 200 W against the rider's 250 W: 0.8 once there are more than 30 samples.
    const Row rows[] = {
        {"30 samples or fewer have none", 35, 29, 0, 0},
        {"saved at 40 s with 39 samples", 45, 39, 0.8f, 0.69f},
        {"saved at 60 s with 59 samples", 65, 59, 0.8f, 1.05f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto controller = make();
        ride(*controller, 1, row.riddenTo);
        settle();
        controller.reset(); // gone without an end: only the 10 s saves reached the file
        context.reset();
        VexloContainer::ManagerContainer reopened("vexlo3");
        auto prepared = VexloContainer::testing::collect(reopened.prepare(store.folder.path(), false));
        ASSERT_FALSE(prepared.error);
        auto reader = reopened.newBackgroundContext();
        TestSupport::waitOnQueue(*reader, [&] {
            auto activities = reader->fetch(Activity::defaultFetchRequest(user)).value();
            ASSERT_EQ(activities.size(), 1u);
            const auto& activity = *activities.front();
            const auto samples = activity.samples();
            EXPECT_EQ(samples.size(), row.stored);
            EXPECT_FLOAT_EQ(activity.intensityFactor(), row.intensityFactor);
            EXPECT_FLOAT_EQ(VexloAnalytics::trainingStressScore(samples, activity.intensityFactor()), row.tss);
        });
        // The next row asserts a single activity, so this one has to go.
        deleteStoredActivities();
    }
}

} // namespace
} // namespace VexloWorkout
