/*
 * Tests the entity records and the small value types around them: lookup helpers, ready-made fetch
 * requests, conversions from text and raw values, and storage of extreme values. Tests that need a
 * store build their own, create records on its main context, save, and then query. Where the
 * stored form matters, the context is reset before fetching, so that values come from the store
 * and not from objects in memory. The takeToUpdate helpers return a match or a newly inserted
 * record whose fields the caller must fill, which is why tests look at isInserted.
 */
#include <limits>

#include <gtest/gtest.h>

#include "VexloContainer/Activity.h"
#include "VexloContainer/Calendar.h"
#include "VexloContainer/ClassMode.h"
#include "VexloContainer/ClassType.h"
#include "VexloContainer/HardwareInfo.h"
#include "VexloContainer/InfoBlock.h"
#include "VexloContainer/Instructor.h"
#include "VexloContainer/KnownSensor.h"
#include "VexloContainer/MediaItem.h"
#include "VexloContainer/MonthYear.h"
#include "VexloContainer/Sample.h"
#include "VexloContainer/User.h"
#include "support/StoreFixture.h"

namespace VexloContainer {
namespace {

using namespace std::chrono_literals;
using testing::StoreFixture;
using testing::uuidFrom;

// A whole second, so a fraction added in a test is exactly the part that filterDate has to remove.
const Date t0 = Date{} + std::chrono::seconds(1'700'000'000);

// The fraction is cut and not rounded: 999 ms past t0 still gives t0. Filtering a filtered date
// changes nothing, and an empty date stays empty.
TEST(Calendar, FilterDateDropsTheFractionOnly)
{
    EXPECT_EQ(Calendar::filterDate(t0 + 999ms), t0);
    EXPECT_EQ(Calendar::filterDate(t0), t0);
    EXPECT_EQ(Calendar::filterDate(t0 + 1s + 1ns), t0 + 1s);
    EXPECT_EQ(Calendar::filterDate(Calendar::filterDate(t0 + 500ms)), t0);
    EXPECT_EQ(Calendar::filterDate(std::optional<Date>{}), std::nullopt);
}

// The edges are uneven: t0 + 1999 ms is found but t0 + 2 s is not. That fits an asked time that
// loses its fraction first, so 1999 ms counts as 1 s and is still within one second of the start.
TEST(ActivityRecords, StartTimeWindowIsOneSecondEitherSide)
{
    StoreFixture store;
    auto activity = Activity::create(store.main);
    activity->setStartTime1970(t0);
    ASSERT_TRUE(store.main->save());
    const struct {
        Date asked;
        bool found;
    } cases[] = {{t0 - 1s, true}, {t0, true}, {t0 + 1s, true}, {t0 + 1999ms, true}, {t0 + 2s, false}, {t0 - 2s, false}};
    for (const auto& c : cases) {
        // The message gives the offset in the clock's own ticks, so a failing case can be told
        // from the others.
        EXPECT_EQ(Activity::getActivity(c.asked, store.main) != nullptr, c.found)
            << (c.asked - t0).count() << " ns from the start";
    }
}

// At t0 + 400 ms both activities are within reach, and the one that started later wins. At t0 + 3
// s the nearest start is two seconds away, so getActivity returns null, whereas takeToUpdate
// creates a record in such a case.
TEST(ActivityRecords, NewestWithinTheWindowWinsAndNothingMeansCreate)
{
    StoreFixture store;
    auto first = Activity::create(store.main);
    first->setStartTime1970(t0);
    auto second = Activity::create(store.main);
    second->setStartTime1970(t0 + 1s);
    ASSERT_TRUE(store.main->save());
    EXPECT_EQ(Activity::getActivity(t0 + 400ms, store.main), second);
    EXPECT_EQ(Activity::getActivity(t0 + 3s, store.main), nullptr);
    EXPECT_EQ(Activity::takeToUpdate(t0 + 400ms, store.main), second);
    auto created = Activity::takeToUpdate(t0 + 10s, store.main);
    EXPECT_TRUE(created->isInserted());
    EXPECT_EQ(created->startTime1970(), Date{}); // left for the caller
}

// Indexes 0 to 2 belong to the rider and index 3 to someone else; 1 and 3 have an address. The
// rider therefore has one uploaded activity (1) and two others (0 and 2). Index 3 would raise the
// uploaded count to two if the user were ignored.
TEST(ActivityRecords, UploadedAndNotUploadedSplitARidersActivities)
{
    StoreFixture store;
    const Uuid rider = uuidFrom(1);
    for (int index = 0; index < 4; ++index) {
        auto activity = Activity::create(store.main);
        activity->setUserUUID(index == 3 ? uuidFrom(9) : rider);
        activity->setStartTime1970(t0 + std::chrono::seconds(index * 10));
        if (index % 2 == 1) {
            activity->setActivityUrl("https://example.invalid/" + std::to_string(index));
        }
    }
    ASSERT_TRUE(store.main->save());
    auto uploaded = store.main->fetch(Activity::activitiesUploaded(rider));
    auto notUploaded = store.main->fetch(Activity::activitiesNotUploaded(rider));
    ASSERT_TRUE(uploaded && notUploaded);
    ASSERT_EQ(uploaded->size(), 1U);
    EXPECT_TRUE(uploaded->front()->activityUrl());
    ASSERT_EQ(notUploaded->size(), 2U);
    // The newest comes first: index 2, at t0 + 20 s, before index 0.
    EXPECT_GT(notUploaded->front()->startTime1970(), notUploaded->back()->startTime1970());
}

// Two activities share an identifier on purpose. Saving them succeeds, so the store does not
// enforce uniqueness here; the limit of one comes from the request.
TEST(ActivityRecords, FetchByIdentifierReturnsAtMostOne)
{
    StoreFixture store;
    for (int index = 0; index < 2; ++index) {
        auto activity = Activity::create(store.main);
        activity->setActivityUuid(uuidFrom(5));
        activity->setStartTime1970(t0 + std::chrono::seconds(index));
    }
    ASSERT_TRUE(store.main->save());
    auto found = store.main->fetch(Activity::fetchRequest(uuidFrom(5)));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->size(), 1U);
    EXPECT_EQ(Activity::getActivity(uuidFrom(6), store.main), nullptr);
}

// The negative case tells truncation from rounding down: -1500 ms gives -1, where a floor would
// give -2. The samples need no context for this.
TEST(ActivityRecords, SampleTimeSecondsTruncatesTowardZero)
{
    const std::pair<std::int64_t, std::int64_t> cases[] = {{999, 0}, {1000, 1}, {1999, 1}, {-1500, -1}, {0, 0}};
    for (const auto& [milliseconds, seconds] : cases) {
        auto sample = Sample::create();
        sample->setTimeMiliseconds(milliseconds);
        EXPECT_EQ(sample->timeSeconds(), seconds) << milliseconds;
    }
}

TEST(ActivityRecords, HardwareInfoMatchesExactlyAndIsNeverTakenFromAnEarlierActivity)
{
    StoreFixture store;
    auto earlier = Activity::create(store.main);
    auto hardware = HardwareInfo::takeToUpdate("6.1.0", "Linux", "PC", store.main);
    // takeToUpdate does not fill in the values it searched for, so they are set here; without them
    // the later lookup could not match this record.
    hardware->setVersion("6.1.0");
    hardware->setOs("Linux");
    hardware->setModel("PC");
    earlier->setHardwareInfo(hardware);
    ASSERT_TRUE(store.main->save());

    // The operating system's name differs just in case, which is enough to miss the stored record
    // and get a new one.
    EXPECT_TRUE(HardwareInfo::takeToUpdate("6.1.0", "linux", "PC", store.main)->isInserted());
    // Discards the record that the lookup above inserted, so it is not saved along with the later
    // activity.
    store.main->rollback();
    auto later = Activity::create(store.main);
    later->setStartTime1970(t0);
    auto reused = HardwareInfo::takeToUpdate("6.1.0", "Linux", "PC", store.main);
    // The lookup returns the very object already in the context and not a second copy of the row.
    EXPECT_EQ(reused, hardware);
    later->setHardwareInfo(reused);
    ASSERT_TRUE(store.main->save());
    // Linking the record to a second activity must not take it from the first: both keep it, and
    // it lists two activities.
    EXPECT_EQ(earlier->hardwareInfo(), hardware);
    EXPECT_EQ(later->hardwareInfo(), hardware);
    EXPECT_EQ(hardware->activities().size(), 2U);
    // With two activities linked, the single accessor gives the later one.
    EXPECT_EQ(hardware->activity(), later);
}

TEST(ActivityRecords, IntegersKeepTheirFullWidth)
{
    StoreFixture store;
    auto item = MediaItem::create(store.main);
    item->setRateCount(100'000);                    // beyond 16 bits
    item->setIndexOrder(40'000);                    // beyond 16 bits
    item->setDuration(std::int64_t{3'000'000'000}); // beyond 32 bits
    item->setLastDateDone(std::numeric_limits<std::int64_t>::min());
    auto activity = Activity::create(store.main);
    // The largest 64-bit integer also catches a detour through a double, which cannot hold it
    // exactly.
    activity->setActivityDuration(std::numeric_limits<std::int64_t>::max());
    activity->setSampleTimeMiliseconds(70'000);
    ASSERT_TRUE(store.main->save());
    // Without the reset the fetch could hand back the objects just filled, and a value narrowed in
    // storage would go unnoticed.
    store.main->reset();
    auto items = store.main->fetch(MediaItem::allItemsIndexOrder());
    auto activities = store.main->fetch(FetchRequest<Activity>{});
    ASSERT_TRUE(items && activities);
    EXPECT_EQ(items->front()->rateCount(), 100'000);
    EXPECT_EQ(items->front()->indexOrder(), 40'000);
    EXPECT_EQ(items->front()->duration(), 3'000'000'000);
    EXPECT_EQ(items->front()->lastDateDone(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(activities->front()->activityDuration(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(activities->front()->sampleTimeMiliseconds(), 70'000);
}

TEST(ActivityRecords, ValuesRoundTripThroughTheFile)
{
    // Asks for a store in a file, so the values have to survive being written to disk.
    StoreFixture store(testing::StoreKind::file);
    auto user = User::create(store.main);
    user->setUuid(uuidFrom(3));
    // The empty entry in the middle and the non-ASCII bytes check that the stored list keeps its
    // element boundaries and its text unchanged.
    user->setRoles({"rider", "", "admin \xC3\xA9"});
    user->setFtp(251.5F);
    user->setHoursTraining(-1);
    auto instructor = Instructor::create(store.main);
    instructor->setMediaItems({uuidFrom(1), uuidFrom(2)});
    auto activity = Activity::create(store.main);
    // A stored start time keeps its nanoseconds; dropping the fraction is left to filterDate.
    activity->setStartTime1970(t0 + 123456789ns);
    // An absent end time must come back absent and not as the default date.
    activity->setEndTime1970(std::nullopt);
    ASSERT_TRUE(store.main->save());
    store.main->reset();
    auto users = store.main->fetch(User::fetchRequest(uuidFrom(3)));
    auto instructors = store.main->fetch(Instructor::fetchRequest());
    auto activities = store.main->fetch(FetchRequest<Activity>{});
    ASSERT_TRUE(users && instructors && activities);
    EXPECT_EQ(users->front()->roles(), (std::vector<std::string>{"rider", "", "admin \xC3\xA9"}));
    EXPECT_FLOAT_EQ(users->front()->ftp(), 251.5F);
    EXPECT_EQ(users->front()->hoursTraining(), -1);
    EXPECT_EQ(instructors->front()->mediaItems(), (std::vector<Uuid>{uuidFrom(1), uuidFrom(2)}));
    EXPECT_EQ(activities->front()->startTime1970(), t0 + 123456789ns);
    EXPECT_FALSE(activities->front()->endTime1970());
}

// Class modes match in any case ("Hr", "CADENCE"), and empty or unknown text falls back to
// powerClass. Class types fall back to normal; the text for the test type is "ftp", so the
// enumerator's own spelling "FTPTest" counts as unknown.
TEST(CatalogueRecords, EnumerationsFromTextAndRawValues)
{
    const std::pair<const char*, ClassMode> modes[] = {{"power", ClassMode::powerClass},
                                                       {"Hr", ClassMode::hrClass},
                                                       {"CADENCE", ClassMode::cadence},
                                                       {"", ClassMode::powerClass},
                                                       {"SPEED", ClassMode::powerClass}};
    for (const auto& [text, mode] : modes) {
        EXPECT_EQ(getClassMode(text), mode) << text;
    }
    const std::pair<const char*, ClassType> types[] = {{"ftp", ClassType::FTPTest},
                                                       {"FTPTest", ClassType::normal},
                                                       {"tutorial", ClassType::tutorial},
                                                       {"x", ClassType::normal}};
    for (const auto& [text, type] : types) {
        EXPECT_EQ(getClassTypeWithText(text), type) << text;
    }
    EXPECT_EQ(description(ClassMode::hrClass), "HR");
    EXPECT_EQ(param(ClassType::FTPTest), "FTP");
    // Unlike text, a raw number with no matching enumerator gives an empty result and no default,
    // so callers have to handle its absence.
    EXPECT_FALSE(MediaItem::levelFromRawValue(4));
    EXPECT_FALSE(MediaItem::trainingTypeFromRawValue(6));
    EXPECT_EQ(MediaItem::trainingTypeFromRawValue(1), MediaItem::TrainingType::Endurace);
    EXPECT_EQ(MediaItem::levelImage(MediaItem::Level::easy), "easy");
    EXPECT_EQ(MediaItem::levelImage(MediaItem::Level::veryHard), "veryHard");
    // The description is an upper-case key with a prefix, while levelImage keeps the enumerator's
    // spelling.
    EXPECT_EQ(MediaItem::description(MediaItem::Level::veryHard), "LEVEL.VERYHARD");
    EXPECT_FALSE(classTypeFromRawValue(3));
    EXPECT_EQ(classModeFromRawValue(2), ClassMode::cadence);
}

// A block is looked up by its start and its class together, and the order within a class is stored
// data that does not depend on start times.
TEST(CatalogueRecords, BlocksAreFoundPerClassAndKeptInOrder)
{
    StoreFixture store;
    auto item = MediaItem::takeToUpdate(uuidFrom(1), store.main);
    EXPECT_EQ(item->uuid(), Uuid{}); // a new record: the caller sets it
    item->setUuid(uuidFrom(1));
    auto other = MediaItem::create(store.main);
    other->setUuid(uuidFrom(2));
    // The starts are deliberately unsorted, so insertion order can be told from time order.
    for (float start : {60.0F, 0.0F, 30.5F}) {
        auto block = InfoBlock::takeToUpdateOrInsert(start, uuidFrom(1), store.main);
        EXPECT_TRUE(block->isInserted());
        // A new block comes without a start or a class link; both have to be set here for later
        // lookups to find it.
        EXPECT_EQ(block->mediaItem(), nullptr);
        block->setStartSeconds(start);
        block->setMediaItem(item);
    }
    // A block of another class, used below to show that a matching start alone is not enough.
    auto foreign = InfoBlock::create(store.main);
    foreign->setStartSeconds(99.0F);
    foreign->setMediaItem(other);
    ASSERT_TRUE(store.main->save());

    auto found = InfoBlock::takeToUpdateOrInsert(30.5F, uuidFrom(1), store.main);
    EXPECT_FALSE(found->isInserted());
    EXPECT_FLOAT_EQ(found->startSeconds(), 30.5F);
    // Start 99 exists just in the other class, so asking for it in this one inserts a new block.
    EXPECT_TRUE(InfoBlock::takeToUpdateOrInsert(99.0F, uuidFrom(1), store.main)->isInserted());
    // Removes that new block again, so it is not written by the next save.
    store.main->rollback();

    auto blocks = item->blocks();
    ASSERT_EQ(blocks.size(), 3U);
    EXPECT_FLOAT_EQ(blocks[0]->startSeconds(), 60.0F); // the order they were added in
    EXPECT_FLOAT_EQ(blocks[2]->startSeconds(), 30.5F);
    // Inserting a block that is already in the list moves it: 60, 0, 30.5 becomes 30.5, 60, 0,
    // still with three entries.
    item->insertIntoBlocks(blocks[2], 0);
    ASSERT_TRUE(store.main->save());
    // Reading again from the store shows that the new order was saved and not just kept in memory.
    store.main->reset();
    auto reloaded = MediaItem::takeToUpdate(uuidFrom(1), store.main)->blocks();
    ASSERT_EQ(reloaded.size(), 3U);
    EXPECT_FLOAT_EQ(reloaded[0]->startSeconds(), 30.5F);
    EXPECT_FLOAT_EQ(reloaded[1]->startSeconds(), 60.0F);
}

// Records are created in the order 2, 0, 1, so neither expected order can come from insertion. The
// titles are 'c', 'a' and 'b', which puts "c" first when descending.
TEST(CatalogueRecords, OrdersAndIdentity)
{
    StoreFixture store;
    for (int index : {2, 0, 1}) {
        auto item = MediaItem::create(store.main);
        item->setIndexOrder(index);
        item->setTitle(std::string(1, static_cast<char>('a' + index)));
        item->setUuid(uuidFrom(static_cast<std::uint8_t>(0xA0 + index)));
    }
    ASSERT_TRUE(store.main->save());
    auto ascending = store.main->fetch(MediaItem::allItemsIndexOrder());
    auto descending = store.main->fetch(MediaItem::allItems(MediaItem::Key::title, false));
    ASSERT_TRUE(ascending && descending);
    EXPECT_EQ(ascending->front()->indexOrder(), 0);
    EXPECT_EQ(descending->front()->title(), "c");
    // The first record's identifier was built from 0xA0, and its text form is upper-case
    // hexadecimal with dashes.
    EXPECT_EQ(ascending->front()->id(), "A0A1A2A3-A4A5-A6A7-A8A9-AAABACADAEAF");
    // An identifier without a record gives a successful fetch with an empty list, not an error.
    EXPECT_TRUE(store.main->fetch(MediaItem::fetchRequest(uuidFrom(1)))->empty());
}

// The user name is matched exactly, including case, and the sensors come back in an order that
// depends on the request used.
TEST(UserRecords, LoggedUsernameAndSensorOrders)
{
    StoreFixture store;
    auto rider = User::create(store.main);
    rider->setUsername("Rider@example.com");
    for (const char* id : {"A", "B"}) {
        auto sensor = KnownSensor::create(store.main);
        sensor->setUuid(id);
        sensor->setCategory(id[0] == 'A' ? 1 : 2);
    }
    ASSERT_TRUE(store.main->save());
    EXPECT_TRUE(store.main->fetch(User::fetchRequestLogged())->empty());
    // The flag is not saved before the next fetch, so finding the user shows that fetches take
    // pending changes into account.
    rider->setLogged(true);
    EXPECT_EQ(store.main->fetch(User::fetchRequestLogged())->size(), 1U);
    EXPECT_TRUE(store.main->fetch(User::fetchRequest(std::string("rider@example.com")))->empty());
    EXPECT_EQ(store.main->fetch(User::fetchRequest(std::string("Rider@example.com")))->size(), 1U);

    // The same two sensors come in opposite order from the two requests: B leads here, while A
    // leads in the live one.
    EXPECT_EQ(store.main->fetch(KnownSensor::fetchRequest())->front()->uuid(), "B");
    EXPECT_EQ(store.main->fetch(KnownSensor::liveFetchRequest())->front()->uuid(), "A");
    // Passing a category narrows the live request to it; just sensor B has category 2.
    auto byCategory = store.main->fetch(KnownSensor::liveFetchRequest(std::int64_t{2}));
    ASSERT_EQ(byCategory->size(), 1U);
    EXPECT_EQ(byCategory->front()->uuid(), "B");
}

TEST(MonthYearValue, DescriptionAndEquality)
{
    const MonthYear march{3, 2023};
    EXPECT_EQ(march, (MonthYear{3, 2023}));
    EXPECT_NE(march, (MonthYear{4, 2023}));
    EXPECT_EQ(march.description(), march.getMonthString() + " 2023");
    EXPECT_EQ(march.getMonthString(), "March"); // the C locale of the test program
    // A month outside the calendar yields an empty name and does not fail.
    EXPECT_EQ((MonthYear{13, 2023}).getMonthString(), "");
}

} // namespace
} // namespace VexloContainer
