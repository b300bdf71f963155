/*
 * Checks how an ObjectContext keeps its objects, its unsaved changes and the store in step. The
 * tests change records in the fixture's main context, and often in a background one, save on one
 * side and then look from the other. Background work runs on that context's queue through
 * waitOnQueue, while changes bound for the main context arrive only when runMainLoop is called, so
 * a test decides when a merge happens. The last tests cover which threads may wait for which
 * queue.
 */
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport/WaitOnQueue.h"
#include "VexloContainer/Activity.h"
#include "VexloContainer/Calendar.h"
#include "VexloContainer/HardwareInfo.h"
#include "VexloContainer/MediaItem.h"
#include "VexloContainer/ObjectContext.h"
#include "VexloContainer/Sample.h"
#include "VexloContainer/User.h"
#include "support/StoreFixture.h"

namespace VexloContainer {
namespace {

using testing::StoreFixture;
using testing::StoreKind;
using testing::uuidFrom;

class ObjectContextTest : public ::testing::TestWithParam<StoreKind> {
protected:
    StoreFixture store{GetParam()};

    // Inserts an activity without saving it and without samples. The second sets both its place in
    // time order and its name, so 20 gives "class 20".
    std::shared_ptr<Activity> makeActivity(const std::shared_ptr<ObjectContext>& context, const Uuid& user, int second,
                                           std::optional<std::string> url = std::nullopt)
    {
        auto activity = Activity::create(context);
        activity->setUserUUID(user);
        activity->setStartTime1970(Date{} + std::chrono::seconds(1'700'000'000 + second));
        activity->setActivityUrl(std::move(url));
        activity->setNameClass("class " + std::to_string(second));
        return activity;
    }
};

// Follows three activities through an insert, a change of rider and a deletion, comparing the main
// context's view before and after saving with what another context sees.
TEST_P(ObjectContextTest, FetchesSeeOwnUnsavedInsertsChangesAndDeletions)
{
    const Uuid rider = uuidFrom(1);
    auto saved = makeActivity(store.main, rider, 10);
    auto changed = makeActivity(store.main, rider, 20);
    ASSERT_TRUE(store.main->save());
    EXPECT_FALSE(store.main->hasChanges());

    auto unsaved = makeActivity(store.main, rider, 30);
    changed->setUserUUID(uuidFrom(2)); // no longer the rider's
    EXPECT_TRUE(store.main->hasChanges());
    EXPECT_TRUE(unsaved->isInserted());
    EXPECT_TRUE(changed->isUpdated());

    auto mine = store.main->fetch(Activity::defaultFetchRequest(rider));
    ASSERT_TRUE(mine);
    ASSERT_EQ(mine->size(), 2U);
    EXPECT_EQ((*mine)[0], unsaved); // newest first
    EXPECT_EQ((*mine)[1], saved);   // the same object: one per record

    store.main->deleteObject(saved);
    EXPECT_TRUE(saved->isDeleted());
    mine = store.main->fetch(Activity::defaultFetchRequest(rider));
    ASSERT_TRUE(mine);
    ASSERT_EQ(mine->size(), 1U);
    EXPECT_EQ(mine->front(), unsaved);

    // Another context sees only what was saved.
    auto background = store.container->newBackgroundContext();
    auto theirs =
        TestSupport::waitOnQueue(*background, [&] { return background->count(Activity::defaultFetchRequest(rider)); });
    ASSERT_TRUE(theirs);
    // The store still holds both saved activities under this rider: neither the move to rider 2
    // nor the deletion is written, and the new activity is unknown there.
    EXPECT_EQ(*theirs, 2U);

    ASSERT_TRUE(store.main->save());
    theirs =
        TestSupport::waitOnQueue(*background, [&] { return background->count(Activity::defaultFetchRequest(rider)); });
    ASSERT_TRUE(theirs);
    // After the save one has moved away, one is gone and the new one has arrived.
    EXPECT_EQ(*theirs, 1U);
    // The save replaces the temporary ID, so other contexts can now look the record up.
    EXPECT_FALSE(unsaved->objectID().isTemporaryID());
    EXPECT_EQ(saved->managedObjectContext(), nullptr);
}

// The store holds seconds 5 and 50, and 20 is unsaved. Ascending with a limit of 2 must give 5 and
// 20, so the unsaved object has to be sorted in before the limit cuts the list; adding it
// afterwards would give 5 and 50.
TEST_P(ObjectContextTest, UnsavedInsertsObeySortAndLimit)
{
    const Uuid rider = uuidFrom(1);
    makeActivity(store.main, rider, 5);
    makeActivity(store.main, rider, 50);
    ASSERT_TRUE(store.main->save());
    auto middle = makeActivity(store.main, rider, 20);
    auto request = Activity::defaultFetchRequest(rider);
    request.sortDescriptors = {{Activity::Key::startTime1970, true}};
    request.fetchLimit = 2;
    auto found = store.main->fetch(request);
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 2U);
    EXPECT_EQ((*found)[1], middle);
}

// Saves an activity and its new samples in one go, which works only if the samples are written
// with the activity's permanent number.
TEST_P(ObjectContextTest, SavedLinksToNewRecordsAndCascadesSamples)
{
    auto activity = makeActivity(store.main, uuidFrom(1), 0);
    for (int second = 0; second < 5; ++second) {
        auto sample = Sample::create(store.main);
        sample->setTimeMiliseconds(second * 1000);
        sample->setPower(200 + second);
        sample->setActivity(activity);
    }
    EXPECT_EQ(activity->samples().size(), 5U); // unsaved samples are linked already
    ASSERT_TRUE(store.main->save());

    auto background = store.container->newBackgroundContext();
    TestSupport::waitOnQueue(*background, [&] {
        // Objects belong to one context, so the other side looks the record up by ID and gets its
        // own copy. The lookup can succeed and still hold no object, hence the two checks.
        auto copy = background->existingObject(activity->objectID());
        ASSERT_TRUE(copy && *copy);
        auto samples = std::static_pointer_cast<Activity>(*copy)->samples();
        ASSERT_EQ(samples.size(), 5U);
        // The sample at second 3 was given power 200 + 3, so this also checks that the samples
        // come back in time order.
        EXPECT_EQ(samples[3]->power(), 203);
        EXPECT_EQ(samples[3]->activity()->objectID(), activity->objectID());
    });

    store.main->deleteObject(activity);
    ASSERT_TRUE(store.main->save());
    auto remaining = TestSupport::waitOnQueue(*background, [&] { return background->count(FetchRequest<Sample>{}); });
    ASSERT_TRUE(remaining);
    EXPECT_EQ(*remaining, 0U);
}

// One valid and one invalid record are saved together. Neither may reach the store, and both stay
// pending so that the save can be repeated once the fault is mended.
TEST_P(ObjectContextTest, FailedSaveWritesNothingAndKeepsChanges)
{
    auto activity = makeActivity(store.main, uuidFrom(1), 0);
    auto orphan = Sample::create(store.main); // a sample needs its activity
    auto saved = store.main->save();
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().code, Error::Code::constraint);
    EXPECT_TRUE(store.main->hasChanges());
    EXPECT_TRUE(activity->isInserted());

    auto background = store.container->newBackgroundContext();
    auto stored = TestSupport::waitOnQueue(*background, [&] { return background->count(FetchRequest<Activity>{}); });
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, 0U);

    // Giving the sample its activity removes the only obstacle, and the same pending changes now
    // go through.
    orphan->setActivity(activity);
    ASSERT_TRUE(store.main->save());
    EXPECT_FALSE(store.main->hasChanges());
}

// Both contexts change the same record in different properties, and neither save may undo the
// other.
TEST_P(ObjectContextTest, OtherContextsMergeSavesPropertyByProperty)
{
    auto activity = makeActivity(store.main, uuidFrom(1), 0);
    activity->setCalories(10);
    ASSERT_TRUE(store.main->save());

    auto background = store.container->newBackgroundContext();
    std::shared_ptr<Activity> theirs;
    // Leaves an unsaved name in the background object, so that the save below meets a pending
    // change.
    TestSupport::waitOnQueue(*background, [&] {
        theirs = std::static_pointer_cast<Activity>(*background->existingObject(activity->objectID()));
        theirs->setNameClass("edited in the background");
    });

    // Calories go from 10 to 99.5 here, while the background copy still has 10.
    activity->setCalories(99.5);
    activity->setDistance(1234.0);
    ASSERT_TRUE(store.main->save());

    TestSupport::waitOnQueue(*background, [&] {}); // the merge was queued before this block
    TestSupport::waitOnQueue(*background, [&] {
        EXPECT_DOUBLE_EQ(theirs->calories(), 99.5);                 // taken from the save
        EXPECT_EQ(theirs->nameClass(), "edited in the background"); // its own change wins
        ASSERT_TRUE(background->save());
    });
    // The background save reaches the main context only when its loop runs; until then the old
    // name stays.
    store.runMainLoop();
    EXPECT_EQ(activity->nameClass(), "edited in the background");
    // The distance set here must survive a save made from the other context.
    EXPECT_DOUBLE_EQ(activity->distance(), 1234.0);
}

TEST_P(ObjectContextTest, LiveResultsFollowBackgroundSaves)
{
    const Uuid rider = uuidFrom(7);
    auto live = store.main->liveFetch(Activity::defaultFetchRequest(rider));
    std::vector<std::size_t> sizes;
    // The sink receives the current list as soon as it subscribes, so sizes starts with 0 before
    // anything is stored.
    auto subscription = live->publisher().sink([&sizes](const auto& list) { sizes.push_back(list.size()); });
    EXPECT_EQ(sizes, std::vector<std::size_t>{0});

    auto background = store.container->newBackgroundContext();
    TestSupport::waitOnQueue(*background, [&] {
        makeActivity(background, rider, 1);
        // Must not show up in the list, which is why one result is expected below and not two.
        makeActivity(background, uuidFrom(8), 2); // another rider's
        ASSERT_TRUE(background->save());
    });
    EXPECT_EQ(sizes.size(), 1U); // nothing until the main loop runs
    store.runMainLoop();
    ASSERT_EQ(sizes.size(), 2U);
    EXPECT_EQ(sizes.back(), 1U);
    // The list holds the main context's own objects, not those of the context that saved them.
    EXPECT_EQ(live->results().front()->managedObjectContext(), store.main);

    // A batch deletion from another context reaches the list too.
    TestSupport::waitOnQueue(
        *background, [&] { ASSERT_TRUE(background->executeBatchDelete(Activity::defaultFetchRequest(rider))); });
    store.runMainLoop();
    EXPECT_EQ(sizes.back(), 0U);
}

// Undoes two kinds of change at once: the edited name returns to the stored "class 0", and the
// object never saved is dropped from its context.
TEST_P(ObjectContextTest, RollbackRestoresStoredValues)
{
    auto activity = makeActivity(store.main, uuidFrom(1), 0);
    ASSERT_TRUE(store.main->save());
    activity->setNameClass("changed");
    auto added = makeActivity(store.main, uuidFrom(1), 5);
    store.main->rollback();
    EXPECT_FALSE(store.main->hasChanges());
    EXPECT_EQ(activity->nameClass(), "class 0");
    EXPECT_EQ(added->managedObjectContext(), nullptr);
}

// Nothing was ever stored, so the deletion must leave no pending work behind. The sample goes too,
// as it could not be saved without its activity.
TEST_P(ObjectContextTest, DeletingAnUnsavedObjectDropsItAndItsSamples)
{
    auto activity = makeActivity(store.main, uuidFrom(1), 0);
    auto sample = Sample::create(store.main);
    sample->setActivity(activity);
    store.main->deleteObject(activity);
    EXPECT_FALSE(store.main->hasChanges());
    EXPECT_EQ(sample->managedObjectContext(), nullptr);
}

// Two samples hang on the activity: one is stored and can go by cascade, the other is known only
// to the main context. The merge has to drop both.
TEST_P(ObjectContextTest, AnotherContextsDeletionTakesTheSamplesItHolds)
{
    auto activity = makeActivity(store.main, uuidFrom(1), 0);
    auto sample = Sample::create(store.main);
    sample->setActivity(activity);
    ASSERT_TRUE(store.main->save());
    auto unsavedSample = Sample::create(store.main); // added after the save, not saved yet
    unsavedSample->setActivity(activity);
    auto background = store.container->newBackgroundContext();
    TestSupport::waitOnQueue(*background, [&] {
        auto theirs = background->existingObject(activity->objectID());
        ASSERT_TRUE(theirs && *theirs);
        background->deleteObject(*theirs);
        ASSERT_TRUE(background->save());
    });
    store.runMainLoop();
    EXPECT_EQ(activity->managedObjectContext(), nullptr);
    EXPECT_EQ(sample->managedObjectContext(), nullptr);
    EXPECT_EQ(unsavedSample->managedObjectContext(), nullptr); // it would have no activity to save with
    EXPECT_FALSE(store.main->hasChanges());
    auto saved = store.main->save();
    // A sample left behind without its activity would make this save fail with a constraint error.
    // The message is read only if the check fails.
    EXPECT_TRUE(saved) << saved.error().message;
}

// Both kinds of store have to give the same results, so each test runs once on each.
INSTANTIATE_TEST_SUITE_P(Stores, ObjectContextTest, ::testing::Values(StoreKind::memory, StoreKind::file),
                         testing::storeKindName);

// The main thread never waits for another queue: a wait for the background context's queue
// there fails at once, naming the caller, instead of freezing the window until the queue is free.
TEST(ObjectContextWaitsDeathTest, TheMainThreadWaitingForTheBackgroundQueueFailsNamingItsCaller)
{
    // The threadsafe style runs the test binary afresh for the dying statement instead of only
    // forking, which matters once other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            StoreFixture store;
            const auto background = store.container->newBackgroundContext();
            (void)background->performAndWait([&] { return background->count(FetchRequest<Activity>{}); });
        },
        "The main thread waits for the queue of \"Background Context\" in "
        ".*TheMainThreadWaitingForTheBackgroundQueueFailsNamingItsCaller.*ObjectContextTest.cpp");
}

// Covers waits that must still work, so that the check on the main thread does not refuse too
// much. Each case returns 1 from its innermost block, which shows that the block ran and that its
// result came back.
TEST(ObjectContextWaits, EveryOtherWaitRuns)
{
    StoreFixture store;
    const auto background = store.container->newBackgroundContext();
    Dispatch::DispatchQueue worker("ObjectContextWaits.worker");
    struct Case {
        const char* name;
        std::function<int()> wait;
    };
    const std::vector<Case> cases{
        {"the main thread on the main context", [&] { return store.main->performAndWait([] { return 1; }); }},
        {"the background queue on its own context",
         [&] {
             // The inner call already runs on the queue it asks for, so it must not block on it: a
             // queue waiting for itself would never finish.
             return TestSupport::waitOnQueue(*background, [&] { return background->performAndWait([] { return 1; }); });
         }},
        {"a worker on the background context",
         [&] {
             // The worker may block on the background queue because it is not the main thread.
             return TestSupport::waitOnQueue(worker, [&] { return background->performAndWait([] { return 1; }); });
         }},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.wait(), 1) << c.name;
    }
}

} // namespace
} // namespace VexloContainer
