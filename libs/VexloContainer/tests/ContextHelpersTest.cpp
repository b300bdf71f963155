/*
 * Tests the object context's helpers for saving, fetching, removing and running background tasks,
 * which report through publishers. Each test checks what a publisher delivers together with the
 * state left in the context or the store. Stored counts are read through a separate observer
 * context on its own queue, so pending changes elsewhere do not blur them. Work on the background
 * context goes through its queue, either by waiting on it or by awaiting a publisher.
 */
#include <gtest/gtest.h>

#include "TestSupport/WaitOnQueue.h"
#include "VexloContainer/Activity.h"
#include "VexloContainer/Sample.h"
#include "support/StoreFixture.h"

namespace VexloContainer {
namespace {

using testing::await;
using testing::collect;
using testing::StoreFixture;
using testing::uuidFrom;

// The store is declared first because both contexts are made from its container; members are
// destroyed in reverse, so the fixture lets go of the contexts before the store.
class ContextHelpersTest : public ::testing::Test {
protected:
    StoreFixture store;
    std::shared_ptr<ObjectContext> background = store.container->newBackgroundContext();

    std::shared_ptr<ObjectContext> observer = store.container->newBackgroundContext();

    /// What the store holds, seen from a context without changes of its own.
    std::size_t storedActivities()
    {
        // The count runs on the observer's queue while the test waits. The result is dereferenced
        // unchecked, so a successful count is assumed.
        return TestSupport::waitOnQueue(*observer, [this] { return *observer->count(FetchRequest<Activity>{}); });
    }
};

// The checks before the first collect prove that the save ran during the call and not on
// subscription.
TEST_F(ContextHelpersTest, SaveAndReturnSavesDuringTheCallAndReplays)
{
    auto activity = Activity::create(store.main);
    auto publisher = store.main->saveAndReturn(activity); // never subscribed yet
    EXPECT_FALSE(store.main->hasChanges());
    EXPECT_EQ(storedActivities(), 1U);
    // The second subscriber must receive the same object and completion as the first, though the
    // save happened once, before either came.
    for (int subscriber = 0; subscriber < 2; ++subscriber) {
        auto outcome = collect(publisher);
        ASSERT_EQ(outcome.values.size(), 1U);
        EXPECT_EQ(outcome.values.front(), activity);
        EXPECT_TRUE(outcome.finished);
    }
    // Without changes it yields the object and writes nothing.
    auto unchanged = collect(store.main->saveAndReturn(activity));
    EXPECT_EQ(unchanged.values.size(), 1U);
}

// The failure arrives as the publisher's error, and the rejected sample stays pending in the
// context instead of being dropped.
TEST_F(ContextHelpersTest, FailedSaveAndReturnKeepsTheChanges)
{
    auto sample = Sample::create(store.main); // no activity: the save fails
    auto outcome = collect(store.main->saveAndReturn(sample));
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, Error::Code::constraint);
    EXPECT_TRUE(store.main->hasChanges());
}

// The two activities are not saved before the fetches, so finding both shows that a fetch also
// sees its context's pending objects.
TEST_F(ContextHelpersTest, FetchFormsOnBackgroundContextAreQueuedThereAndHeardThere)
{
    TestSupport::waitOnQueue(*background, [this] {
        for (int second : {1, 2}) {
            auto activity = Activity::create(background);
            activity->setStartTime1970(Date{} + std::chrono::seconds(second));
        }
    });
    auto request = FetchRequest<Activity>{};
    // Descending order puts second 2 in front, which is the object fetchFirst has to return below.
    request.sortDescriptors = {{Activity::Key::startTime1970, false}};
    // Asked from the main thread, which never waits for the background queue: the outcome comes
    // on that queue, where its objects may be read.
    const auto onItsQueue = [this](const auto& found) {
        EXPECT_TRUE(background->queue().isCurrent());
        return found;
    };
    auto all = await(background->fetchRequest(request).map(onItsQueue));
    ASSERT_EQ(all.values.size(), 1U);
    EXPECT_EQ(all.values.front().size(), 2U);
    auto first = await(background->fetchFirst(request).map([&](const std::shared_ptr<Activity>& found) {
        EXPECT_EQ(onItsQueue(found)->startTime1970(), Date{} + std::chrono::seconds(2));
        return found;
    }));
    ASSERT_EQ(first.values.size(), 1U);
    // No match still delivers one value, a null object, and then finishes; it is neither an error
    // nor an empty stream.
    auto none = await(background->fetchFirst(Activity::fetchRequest(uuidFrom(9))).map(onItsQueue));
    ASSERT_EQ(none.values.size(), 1U);
    EXPECT_EQ(none.values.front(), nullptr);
    EXPECT_TRUE(none.finished);
    // On the context's own queue they are done during the call.
    TestSupport::waitOnQueue(*background,
                             [&] { EXPECT_EQ(collect(background->fetchRequest(request)).values.size(), 1U); });
}

// The stored count drops to one without a further save() here, so remove has written the deletion
// itself.
TEST_F(ContextHelpersTest, RemoveDeletesExactlyTheGivenObjectsAtOnce)
{
    auto kept = Activity::create(store.main);
    auto gone = Activity::create(store.main);
    gone->setStartTime1970(Date{} + std::chrono::seconds(5));
    ASSERT_TRUE(store.main->save());
    auto publisher = store.main->remove(gone);
    EXPECT_EQ(storedActivities(), 1U); // done without a subscriber
    auto left = store.main->fetch(FetchRequest<Activity>{});
    ASSERT_TRUE(left);
    ASSERT_EQ(left->size(), 1U);
    EXPECT_EQ(left->front(), kept);
    EXPECT_EQ(collect(publisher).values.size(), 1U);
    // An empty list is a valid request and finishes normally.
    EXPECT_TRUE(collect(store.main->remove(std::vector<std::shared_ptr<Activity>>{})).finished);
}

TEST_F(ContextHelpersTest, PerformBackgroundTaskReportsTheBlocksFailureAndSavesNothing)
{
    auto failed = await(background->performBackgroundTask([](ObjectContext& context) -> std::expected<void, Error> {
        Activity::create(context.shared_from_this());
        return std::unexpected(Error::make(Error::Code::taskFailed, "stopped"));
    }));
    ASSERT_TRUE(failed.error);
    EXPECT_EQ(failed.error->message, "stopped");
    // hasChanges is read on the context's own queue; the activity made by the failed block is
    // still pending there.
    EXPECT_TRUE(TestSupport::waitOnQueue(*background, [this] { return background->hasChanges(); }));
    EXPECT_EQ(storedActivities(), 0U);
    // This block creates nothing. The one activity it stores is the leftover of the failed task,
    // so a failed block does not roll its context back.
    auto succeeded = await(background->performBackgroundTask([](ObjectContext& context) { return context.save(); }));
    EXPECT_TRUE(succeeded.finished);
    EXPECT_EQ(storedActivities(), 1U);
}

} // namespace
} // namespace VexloContainer
