/*
 * Checks how history entries and full documents become activities in a store, and how the queries
 * read them back. The two mapping helpers run a publisher through a Recorder and expect it to have
 * finished as soon as the recorder exists, so no loop is run. The tests cover matching by rider
 * and start time, what a repeated mapping may overwrite, refusal of numbers that do not fit, and
 * the order and limit of the fetch.
 */
#include <gtest/gtest.h>

#include "Domain/ActivityMapping.h"
#include "Domain/ActivityQueries.h"
#include "Domain/RecordConversion.h"
#include "VexloContainer/Activity.h"
#include "VexloContainer/HardwareInfo.h"
#include "VexloContainer/InfoBlock.h"
#include "VexloContainer/MediaItem.h"
#include "VexloContainer/Sample.h"
#include "support/Collect.h"
#include "support/Records.h"
#include "support/StoreFixture.h"

namespace VexloDomain {
namespace {

using namespace VexloDomain::testing;
using VexloContainer::Activity;

// Milliseconds that make up a whole second, so at(start) loses nothing and the offsets added in
// the tests are milliseconds too.
constexpr std::int64_t start = 1'766'000'000'000;

class ActivityMappingTest : public ::testing::Test {
protected:
    VexloContainer::testing::StoreFixture store;
    // Refers to the fixture's own pointer, so it has to be declared after store.
    std::shared_ptr<VexloContainer::ObjectContext>& context = store.main;

    // Takes the first delivered value. An empty page must deliver one as well, because at(0)
    // throws when there is none.
    MappedRecords<Activity> mapPage(const std::vector<VexloDezedozApi::ShortActivityDTO>& page)
    {
        Recorder recorder(ActivityMapping::toActivities(page, context));
        EXPECT_TRUE(recorder.delivered->finished);
        return recorder.delivered->values.at(0);
    }

    // Returns null when nothing was delivered. It expects success, so tests of a failing document
    // build their own Recorder instead.
    std::shared_ptr<Activity> mapDocument(const VexloDezedozApi::ActivityDTO& record)
    {
        Recorder recorder(ActivityMapping::mapToActivity(record, context));
        EXPECT_TRUE(recorder.delivered->finished);
        EXPECT_FALSE(recorder.delivered->failure.has_value());
        return recorder.delivered->values.empty() ? nullptr : recorder.delivered->values.front();
    }

    std::size_t activityCount() { return context->count(VexloContainer::FetchRequest<Activity>{}).value(); }
};

TEST_F(ActivityMappingTest, EntriesMatchTheSameRidersActivityWithinASecondAndNeverAnotherRiders)
{
    EXPECT_TRUE(mapPage({}).records.empty());
    EXPECT_FALSE(context->hasChanges());

    const auto first = mapPage({historyEntry(1, start + 400)}).records.at(0);
    // Cut to whole seconds.
    EXPECT_EQ(first->startTime1970(), at(start));
    // One second later (ends included) is the same activity; another rider's is not.
    const auto again = mapPage({historyEntry(1, start + 1'000), historyEntry(2, start)});
    EXPECT_EQ(again.records[0], first);
    EXPECT_NE(again.records[1], first);
    EXPECT_EQ(again.records[1]->userUUID(), RecordConversion::toStore(uuid(2)));
    // Two seconds from where it now starts is a new activity even with the same activity identifier.
    mapPage({historyEntry(1, start + 3'500)});
    // The three are rider 1's first activity, moved to start + 1'000 by the second page, rider 2's
    // at start, and rider 1's new one at start + 3'000, cut from 3'500.
    EXPECT_EQ(activityCount(), 3U);

    // The second entry must find the activity that the first one made within the same page, so
    // both result slots hold one object.
    const auto twice = mapPage({historyEntry(3, start), historyEntry(3, start)});
    EXPECT_EQ(twice.records[0], twice.records[1]);
}

TEST_F(ActivityMappingTest, EntryDefaultsAndPointRules)
{
    auto activity = mapPage({historyEntry(1, start)}).records.at(0);
    EXPECT_EQ(activity->classMode(), "POWER");
    EXPECT_EQ(activity->nameClass(), "No Name");
    EXPECT_EQ(activity->classType(), "NORMAL");
    EXPECT_EQ(activity->activityUrl(), "https://media.example/activity.json");
    EXPECT_EQ(activity->ftpAchieved(), 0);

    // Values set by hand, so that the checks after the next mapping show which fields it kept and
    // which it replaced.
    activity->setIntensityPoints(11);
    activity->setCadencePoints(12);
    activity->setTotalPoints(13);
    activity->setPolyline("old");
    auto entry = historyEntry(1, start);
    // With a total of 0 the stored points must stay at 11, 12 and 13, while the same mapping still
    // writes ftpAchieved and clears the old polyline.
    entry.totalPoints = 0;
    entry.ftpAchieved = 250;
    mapPage({entry});
    EXPECT_EQ(activity->intensityPoints(), 11);
    EXPECT_EQ(activity->cadencePoints(), 12);
    EXPECT_EQ(activity->totalPoints(), 13);
    EXPECT_FALSE(activity->polyline().has_value());
    EXPECT_EQ(activity->ftpAchieved(), 250);

    // With a total above 0 the points are taken over: 21 replaces 11 and 30 replaces 13.
    entry.intensityPoints = 21;
    entry.totalPoints = 30;
    mapPage({entry});
    EXPECT_EQ(activity->intensityPoints(), 21);
    EXPECT_EQ(activity->totalPoints(), 30);
}

TEST_F(ActivityMappingTest, AnEntryThatDoesNotFitIsRefusedAndWritesNothing)
{
    auto entry = historyEntry(1, start);
    // 2^33 is beyond the range of a 32-bit integer.
    entry.totalPoints = std::int64_t{1} << 33;
    const auto mapped = mapPage({historyEntry(2, start), entry});
    ASSERT_EQ(mapped.rejected.size(), 1U);
    // The index is the entry's place in the page, not among the refused ones. The entry before it
    // is still stored, hence one activity.
    EXPECT_EQ(mapped.rejected[0].index, 1U);
    EXPECT_EQ(mapped.rejected[0].error.field, "totalPoints");
    EXPECT_EQ(activityCount(), 1U);
}

TEST_F(ActivityMappingTest, ADocumentFillsTheActivityWithSamplesMachineAndClass)
{
    auto record = activityDocument(1, start);
    record.hardwareInfo = VexloDezedozApi::HardwareInfoDTO{"Linux", "6.1", "PC"};
    record.dezedozClass = fullClass(1, {block(2, 60'000)});
    const auto activity = mapDocument(record);
    ASSERT_TRUE(activity);
    EXPECT_EQ(activity->classType(), "NORMAL");
    // Distance and duration come out as -1 here but calories and userHRMax as 0, so no single
    // value marks an absent number.
    EXPECT_EQ(activity->distance(), -1.0);
    EXPECT_EQ(activity->activityDuration(), -1);
    EXPECT_EQ(activity->calories(), 0.0);
    EXPECT_EQ(activity->userHRMax(), 0);
    EXPECT_EQ(activity->sampleTimeMiliseconds(), 1000);
    ASSERT_EQ(activity->samples().size(), 2U);
    EXPECT_EQ(activity->samples()[1]->heartRate(), 121);
    ASSERT_TRUE(activity->hardwareInfo());
    EXPECT_EQ(activity->hardwareInfo()->os(), "Linux");
    ASSERT_TRUE(activity->mediaItem());
    EXPECT_EQ(activity->mediaItem()->blocks().size(), 1U);
    // The link must hold from both ends: the class lists the activity as well.
    EXPECT_EQ(activity->mediaItem()->activities().size(), 1U);
    ASSERT_TRUE(context->save().has_value());

    // Again with other samples, machine and class: what the activity has stays.
    record.samples = {VexloDezedozApi::SampleDTO{0, 1, 1, 1, 1}};
    record.hardwareInfo = VexloDezedozApi::HardwareInfoDTO{"Other", "1", "X"};
    // One sample against the two held, and two blocks against the one held, so a refill would show
    // in the counts below.
    record.dezedozClass = fullClass(1, {block(1, 1000), block(1, 1000)});
    // Plain values are overwritten, unlike the attached objects: the distance goes from -1 to
    // 12.5.
    record.distance = 12.5;
    const auto same = mapDocument(record);
    EXPECT_EQ(same, activity);
    EXPECT_EQ(same->samples().size(), 2U);
    EXPECT_EQ(same->hardwareInfo()->os(), "Linux");
    EXPECT_EQ(same->mediaItem()->blocks().size(), 1U);
    EXPECT_EQ(same->distance(), 12.5);
}

TEST_F(ActivityMappingTest, AStoredClassWithBlocksIsLinkedButNotRefilled)
{
    auto item = VexloContainer::MediaItem::takeToUpdate(RecordConversion::toStore(uuid(1)), context);
    item->setUuid(RecordConversion::toStore(uuid(1)));
    item->setTitle("Stored");
    // One block against the document's two, so the final count tells a refill from a mere link.
    auto stored = VexloContainer::InfoBlock::create(context);
    stored->setMediaItem(item);
    auto record = activityDocument(1, start);
    record.dezedozClass = fullClass(1, {block(2, 60'000), block(3, 1000)});
    const auto activity = mapDocument(record);
    EXPECT_EQ(activity->mediaItem(), item);
    EXPECT_EQ(item->title(), "Stored");
    EXPECT_EQ(item->blocks().size(), 1U);
}

TEST_F(ActivityMappingTest, ADocumentThatDoesNotFitFailsWithItsField)
{
    auto record = activityDocument(1, start);
    // The bad value sits in the second sample, so the reported field has to carry the index:
    // samples[1].power.
    record.samples[1].power = std::int64_t{1} << 40;
    Recorder recorder(ActivityMapping::mapToActivity(record, context));
    ASSERT_TRUE(recorder.delivered->failure.has_value());
    EXPECT_EQ(recorder.delivered->failure->field, "samples[1].power");
    // The failure lies deep in the document, yet no half-filled activity may stay behind.
    EXPECT_EQ(activityCount(), 0U);

    record = activityDocument(1, start);
    // 70'000 is more than 16 bits can hold.
    record.userHRMax = 70'000;
    EXPECT_EQ(Recorder(ActivityMapping::mapToActivity(record, context)).delivered->failure->field, "userHRMax");
}

TEST_F(ActivityMappingTest, LastUploadedActivitiesAreTheRidersNewestUploadedOnesNotExcluded)
{
    std::vector<VexloDezedozApi::ShortActivityDTO> page;
    for (int index = 0; index < 5; ++index) {
        // Ten seconds apart is well outside the one-second match, so the five entries stay five
        // activities.
        page.push_back(historyEntry(1, start + index * 10'000));
    }
    page.push_back(historyEntry(2, start + 100'000));
    mapPage(page);
    // The newest activity of this rider but with no upload time set, so it would come first if the
    // query let it in.
    auto local = Activity::create(context);
    local->setUserUUID(RecordConversion::toStore(uuid(1)));
    local->setStartTime1970(at(start + 200'000));
    ASSERT_TRUE(context->save().has_value());

    const auto rider = RecordConversion::toStore(uuid(1));
    auto all = context->fetch(ActivityQueries::lastUploadedFetchRequest(rider, 24, {})).value();
    ASSERT_EQ(all.size(), 5U);
    EXPECT_EQ(all.front()->startTime1970(), at(start + 40'000));
    // precedes puts the older activity first, the reverse of the fetch, which returns the newest
    // first.
    EXPECT_TRUE(ActivityQueries::precedes(*all[1], *all[0]));
    EXPECT_EQ(ActivityQueries::id(*all[0]), start + 40'000);

    // The exclusion must apply before the limit. With start + 40'000 left out, the two newest are
    // 30'000 and 20'000; limiting first would leave only one.
    auto limited = context->fetch(ActivityQueries::lastUploadedFetchRequest(rider, 2, {at(start + 40'000)})).value();
    ASSERT_EQ(limited.size(), 2U);
    EXPECT_EQ(limited[0]->startTime1970(), at(start + 30'000));
    EXPECT_EQ(limited[1]->startTime1970(), at(start + 20'000));

    auto live = ActivityQueries::lastUploadedActivities(context, rider, 24, {});
    EXPECT_EQ(live->results().size(), 5U);
}

} // namespace
} // namespace VexloDomain
