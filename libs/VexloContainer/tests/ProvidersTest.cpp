/*
 * Checks the activity and media item providers on in-memory stores: lookups by time and
 * identifier, deletions and updates. The activity tests share a fixture that fills the store
 * through the background context the provider works on, and they reach that context directly only
 * on its own queue. Publishers are run to their end and their values inspected. The tests pin down
 * when work happens: removal by identifier waits for a subscriber, while removal of an activity
 * record takes effect at the call.
 */
#include <gtest/gtest.h>

#include "TestSupport/WaitOnQueue.h"
#include "VexloContainer/ActivityCoreDataProvider.h"
#include "VexloContainer/MediaItemCoreDataProvider.h"
#include "support/StoreFixture.h"

namespace VexloContainer {
namespace {

using namespace std::chrono_literals;
using testing::await;
using testing::collect;
using testing::StoreFixture;
using testing::uuidFrom;

// A fixed instant in whole seconds, so the offsets used below give the same matches on every run.
const Date t0 = Date{} + std::chrono::seconds(1'700'000'000);

// Declaration order matters here: the background context comes from the store's container and the
// provider is built on that context. Destruction runs in reverse, so the provider goes first and
// the store last.
class ActivityProviderTest : public ::testing::Test {
protected:
    StoreFixture store;
    std::shared_ptr<ObjectContext> background = store.container->newBackgroundContext();
    ActivityCoreDataProviderImpl provider{background};
    const Uuid rider = uuidFrom(1);

    void SetUp() override
    {
        TestSupport::waitOnQueue(*background, [this] {
            for (int index = 0; index < 3; ++index) {
                auto activity = Activity::create(background);
                activity->setUserUUID(rider);
                activity->setActivityUuid(uuidFrom(static_cast<std::uint8_t>(0x10 + index)));
                // The three activities start at t0, t0 + 10 s and t0 + 20 s, with identifiers
                // seeded 0x10, 0x11 and 0x12. The gaps are wide enough that a lookup with a
                // tolerance of one second can meet only one of them.
                activity->setStartTime1970(t0 + std::chrono::seconds(index * 10));
                // Only the middle activity has a URL, which is what makes it the single uploaded
                // one.
                if (index == 1) {
                    activity->setActivityUrl("https://example.invalid/1");
                }
            }
            // A failed assertion leaves only the lambda, but GoogleTest records it as fatal and
            // then skips the test body.
            ASSERT_TRUE(background->save());
        });
    }

    // Counts on the context's own queue, after work queued there earlier.
    std::size_t stored()
    {
        return TestSupport::waitOnQueue(*background, [this] { return *background->count(FetchRequest<Activity>{}); });
    }
};

TEST_F(ActivityProviderTest, LookupsByTimeAndIdentifier)
{
    // A start time matches up to one second away on either side; at two seconds nothing is found.
    const std::pair<Date, bool> times[] = {{t0 - 1s, true}, {t0, true}, {t0 + 1s, true}, {t0 + 2s, false}};
    for (const auto& [time, found] : times) {
        // fetchNow waits for the provider's queue: never on the main thread.
        EXPECT_EQ(TestSupport::waitOnQueue(*background, [&] { return provider.fetchNow(time); }) != nullptr, found);
        auto published = await(provider.fetch(time));
        // A lookup without a match still publishes one value, a null pointer, so the count is 1 in
        // both cases.
        ASSERT_EQ(published.values.size(), 1U);
        EXPECT_EQ(published.values.front() != nullptr, found);
    }
    // t0 + 5 s lies five seconds from its nearest activities and is dropped. The other two come
    // back in the order asked for, not in order of time.
    auto byDates = await(provider.fetch(std::vector<Date>{t0 + 20s, t0 + 5s, t0}));
    ASSERT_EQ(byDates.values.size(), 1U);
    ASSERT_EQ(byDates.values.front().size(), 2U);
    EXPECT_EQ(byDates.values.front()[0]->startTime1970(), t0 + 20s);
    EXPECT_EQ(byDates.values.front()[1]->startTime1970(), t0);
    EXPECT_TRUE(await(provider.fetch(std::vector<Date>{})).values.front().empty());

    // The unknown 0x99 is left out without an error, and 0x11 stays ahead of 0x10 as requested.
    auto byIds = await(provider.fetch(std::vector<Uuid>{uuidFrom(0x11), uuidFrom(0x99), uuidFrom(0x10)}));
    ASSERT_EQ(byIds.values.front().size(), 2U);
    EXPECT_EQ(byIds.values.front()[0]->activityUuid(), uuidFrom(0x11));

    auto all = await(provider.fetchActivities(rider));
    auto uploaded = await(provider.fetchActitivitiesUploaded(rider));
    EXPECT_EQ(all.values.front().size(), 3U);
    ASSERT_EQ(uploaded.values.front().size(), 1U);
    EXPECT_TRUE(uploaded.values.front().front()->activityUrl());
}

TEST_F(ActivityProviderTest, DeleteByIdentifierWaitsForASubscriber)
{
    auto publisher = provider.remove(uuidFrom(0x10));
    // Creating the publisher has deleted nothing yet; the count drops to 2 only once await
    // subscribes.
    EXPECT_EQ(stored(), 3U);
    auto outcome = await(publisher);
    EXPECT_EQ(outcome.values.size(), 1U);
    EXPECT_TRUE(outcome.finished);
    EXPECT_EQ(stored(), 2U);
    EXPECT_EQ(await(provider.fetch(uuidFrom(0x10))).values.front(), nullptr);

    // Removing an unknown identifier finishes normally but yields no value, which is how a caller
    // can tell it from a real deletion.
    auto missing = await(provider.remove(uuidFrom(0x99)));
    EXPECT_TRUE(missing.values.empty());
    EXPECT_TRUE(missing.finished);

    auto several = provider.remove(std::vector<Uuid>{uuidFrom(0x11), uuidFrom(0x12)});
    EXPECT_EQ(stored(), 2U);
    EXPECT_TRUE(await(several).finished);
    EXPECT_EQ(stored(), 0U);
}

TEST_F(ActivityProviderTest, UpdateSavesTheActivitysOwnContextAndRemoveRunsAtOnce)
{
    // This record belongs to the main context, while the provider works on the background one.
    auto mine = Activity::getActivity(uuidFrom(0x12), store.main);
    ASSERT_TRUE(mine);
    mine->setNameClass("renamed");
    auto updated = await(provider.update(mine));
    ASSERT_EQ(updated.values.size(), 1U);
    EXPECT_FALSE(store.main->hasChanges()); // the main context was saved, not the provider's
    auto fresh = await(provider.fetch(uuidFrom(0x12)));
    EXPECT_EQ(fresh.values.front()->nameClass(), "renamed");

    auto publisher = provider.remove(mine);
    // The count is already 2 before anyone subscribes, unlike removal by identifier.
    EXPECT_EQ(stored(), 2U);
    EXPECT_TRUE(await(publisher).finished);
}

TEST(MediaItemProvider, LookupsDeletionsAndUpdates)
{
    StoreFixture store;
    auto background = store.container->newBackgroundContext();
    // Records are created in the main context, but list lookups return objects of the background
    // context, as checked below.
    MediaItemCoreDataProviderImpl provider(uuidFrom(1), background, store.main);
    for (std::uint8_t index = 0; index < 3; ++index) {
        MediaItem::create(store.main)->setUuid(uuidFrom(static_cast<std::uint8_t>(0x20 + index)));
    }
    ASSERT_TRUE(store.main->save());

    // Called straight from the test thread, where the activity provider's fetchNow has to run on
    // its context's queue.
    EXPECT_NE(provider.fetchNow(uuidFrom(0x20)), nullptr);
    EXPECT_EQ(provider.fetchNow(uuidFrom(0x99)), nullptr);
    auto several = await(provider.fetch(std::vector<Uuid>{uuidFrom(0x22), uuidFrom(0x99), uuidFrom(0x20)}));
    ASSERT_EQ(several.values.front().size(), 2U);
    EXPECT_EQ(several.values.front()[0]->uuid(), uuidFrom(0x22));
    EXPECT_EQ(several.values.front()[0]->managedObjectContext(), background);

    auto deletion = provider.remove(uuidFrom(0x20));
    EXPECT_NE(provider.fetchNow(uuidFrom(0x20)), nullptr); // not before a subscriber
    EXPECT_TRUE(await(deletion).finished);
    EXPECT_EQ(provider.fetchNow(uuidFrom(0x20)), nullptr);

    // Created without a context, so it never becomes one of the stored records.
    auto detached = MediaItem::create();
    auto updated = collect(provider.update(detached));
    EXPECT_EQ(updated.values.size(), 1U); // saves the main context, yields the record

    EXPECT_TRUE(collect(provider.remove(std::vector<std::shared_ptr<MediaItem>>{detached})).finished);
    EXPECT_TRUE(await(provider.remove(std::vector<Uuid>{uuidFrom(0x21), uuidFrom(0x22)})).finished);
    // 0x20 went earlier and 0x21 and 0x22 just now, so the main context must see the deletions
    // too.
    EXPECT_TRUE(store.main->fetch(FetchRequest<MediaItem>{})->empty());
}

} // namespace
} // namespace VexloContainer
