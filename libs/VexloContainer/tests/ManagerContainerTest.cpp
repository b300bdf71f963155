/*
 * Runs a ManagerContainer against real stores and checks what is left in them. The parameterised
 * tests, run once in memory and once on a file, write linked records through the main context,
 * save, call one of the container's operations, and then count or fetch the remainder. The
 * preparation tests drive prepare() itself with folders that cannot be made, damaged or newer
 * files, loose permissions, reopened stores and a second process. Work on a background context
 * goes through waitOnQueue so that it runs on that context's queue, and collect gathers the
 * values, completion and error of a publisher.
 */
#include <array>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "Schema.h"
#include "SqliteConnection.h"
#include "TestSupport/WaitOnQueue.h"
#include "VexloContainer/Activity.h"
#include "VexloContainer/InfoBlock.h"
#include "VexloContainer/Instructor.h"
#include "VexloContainer/KnownSensor.h"
#include "VexloContainer/LoginData.h"
#include "VexloContainer/MediaItem.h"
#include "VexloContainer/Sample.h"
#include "VexloContainer/User.h"
#include "support/StoreFixture.h"

namespace VexloContainer {
namespace {

using testing::collect;
using testing::StoreFixture;
using testing::StoreKind;
using testing::TemporaryFolder;
using testing::uuidFrom;

// Inserts an activity with its samples but does not save, so the caller decides when the records
// reach the store. With a background context it has to be called on that context's queue. The
// default of three samples makes sample counts a check on the cascade: they should stay three
// times the number of activities left.
std::shared_ptr<Activity> addActivity(const std::shared_ptr<ObjectContext>& context, const Uuid& rider, int second,
                                      bool uploaded, int samples = 3)
{
    auto activity = Activity::create(context);
    activity->setUserUUID(rider);
    // Different seconds give different start times, so 2 becomes 1,700,000,002 seconds after the
    // default Date.
    activity->setStartTime1970(Date{} + std::chrono::seconds(1'700'000'000 + second));
    // The URL is the one thing that marks an activity as uploaded here; without it the record is
    // counted by activitiesNotUploaded.
    if (uploaded) {
        activity->setActivityUrl("https://example.invalid/activities/" + std::to_string(second));
    }
    for (int index = 0; index < samples; ++index) {
        auto sample = Sample::create(context);
        sample->setTimeMiliseconds(index * 1000);
        // A sample without an activity makes the save fail with a constraint error, so the link is
        // set right away.
        sample->setActivity(activity);
    }
    return activity;
}

// A failed count is recorded as a test failure before 0 is returned, so an expectation of 0 cannot
// hide an error.
std::size_t countOf(const std::shared_ptr<ObjectContext>& context, const auto& request)
{
    auto count = context->count(request);
    EXPECT_TRUE(count);
    return count ? *count : 0;
}

class ManagerContainerTest : public ::testing::TestWithParam<StoreKind> {
protected:
    // GoogleTest builds a new fixture object for each test, so no test sees the records of
    // another.
    StoreFixture store{GetParam()};
};

// One activity matches both the rider and the upload, and the other two each miss one of the
// conditions. A removal that ignored either condition would take one of them too.
TEST_P(ManagerContainerTest, RemoveActivitiesUploadedKeepsTheRestAndCascadesSamples)
{
    const Uuid rider = uuidFrom(1);
    const Uuid other = uuidFrom(2);
    auto uploaded = addActivity(store.main, rider, 1, true);
    addActivity(store.main, rider, 2, false);
    addActivity(store.main, other, 3, true);
    ASSERT_TRUE(store.main->save());
    ASSERT_EQ(countOf(store.main, FetchRequest<Sample>{}), 9U);

    ASSERT_TRUE(store.container->removeActivitiesUploaded(rider));
    EXPECT_EQ(uploaded->managedObjectContext(), nullptr); // the main context forgot it
    auto left = store.main->fetch(FetchRequest<Activity>{});
    ASSERT_TRUE(left);
    ASSERT_EQ(left->size(), 2U);
    EXPECT_EQ(countOf(store.main, Activity::activitiesUploaded(rider)), 0U);
    EXPECT_EQ(countOf(store.main, Activity::activitiesNotUploaded(rider)), 1U);
    EXPECT_EQ(countOf(store.main, Activity::activitiesUploaded(other)), 1U);
    // Two activities are left with three samples each; 9 would mean the removed activity's samples
    // were left behind.
    EXPECT_EQ(countOf(store.main, FetchRequest<Sample>{}), 6U);
}

// The start-up's removal takes records out from under objects a screen still holds; a record
// stored after it must never take a removed one's number, nor can the held object act on it.
TEST_P(ManagerContainerTest, ARemovedRecordsObjectNeverActsOnAnother)
{
    const Uuid rider = uuidFrom(1);
    auto kept = addActivity(store.main, rider, 1, true);
    ASSERT_TRUE(store.main->save());
    // The number is copied while the record still exists, to compare with the one given to the
    // next record.
    const auto keptRow = kept->objectID().row;
    ASSERT_TRUE(store.container->removeActivitiesUploaded(rider));
    ASSERT_EQ(kept->managedObjectContext(), nullptr);

    auto later = addActivity(store.main, rider, 2, false);
    ASSERT_TRUE(store.main->save());
    // The table is empty at this point, and a plain SQLite integer key would then start again at
    // 1. A greater number shows that the removed one was not handed out again.
    EXPECT_GT(later->objectID().row, keptRow);

    // The detached object has no context to be removed from, so the publisher ends in an error
    // instead of deleting whichever record has its number.
    const auto removal = collect(store.main->remove(kept));
    ASSERT_TRUE(removal.error);
    EXPECT_EQ(removal.error->code, Error::Code::objectContextNull);
    // Setters on a detached object still run, but the next save must succeed without writing their
    // values anywhere.
    kept->setNameClass("written through a removed record");
    kept->setActivityUrl(std::nullopt);
    ASSERT_TRUE(store.main->save());

    auto left = store.main->fetch(FetchRequest<Activity>{});
    ASSERT_TRUE(left);
    ASSERT_EQ(left->size(), 1U);
    EXPECT_EQ(left->front(), later);
    // addActivity sets no class name, so any text here would have come through the removed object.
    EXPECT_EQ(later->nameClass(), "");
    EXPECT_EQ(countOf(store.main, FetchRequest<Sample>{}), 3U);
}

// Builds one record of each kind with links between them, so that a single call shows which kinds
// are deleted, which go by cascade and which survive with a cleared link.
TEST_P(ManagerContainerTest, DeleteAllEntitiesKeepsActivitiesInstructorsAndSensors)
{
    auto user = User::create(store.main);
    user->setUuid(uuidFrom(1));
    auto login = LoginData::create(store.main);
    login->setAccessToken("token");
    login->setLoginData_user(user);
    auto sensor = KnownSensor::create(store.main);
    sensor->setUuid("A");
    // The sensor belongs to a user that is about to be deleted, yet it has to survive the owner.
    user->addToSensors(sensor);
    auto item = MediaItem::create(store.main);
    auto block = InfoBlock::create(store.main);
    block->setMediaItem(item);
    auto activity = addActivity(store.main, uuidFrom(1), 0, false);
    // Links a surviving record to one that will be deleted; the activity held in memory must lose
    // this link as well.
    activity->setMediaItem(item);
    Instructor::create(store.main)->setName("Ana");
    ASSERT_TRUE(store.main->save());

    ASSERT_TRUE(store.container->deleteAllEntities());
    EXPECT_EQ(countOf(store.main, User::fetchRequest()), 0U);
    EXPECT_EQ(countOf(store.main, FetchRequest<LoginData>{}), 0U); // goes with its rider
    EXPECT_EQ(countOf(store.main, FetchRequest<MediaItem>{}), 0U);
    EXPECT_EQ(countOf(store.main, FetchRequest<InfoBlock>{}), 0U);
    EXPECT_EQ(countOf(store.main, FetchRequest<Activity>{}), 1U);
    EXPECT_EQ(countOf(store.main, FetchRequest<Sample>{}), 3U);
    EXPECT_EQ(countOf(store.main, Instructor::fetchRequest()), 1U);
    EXPECT_EQ(countOf(store.main, KnownSensor::fetchRequest()), 1U);
    EXPECT_EQ(activity->mediaItem(), nullptr); // unlinked, not deleted
    // Clearing the links of held objects must not count as an edit, or the next save would write
    // changes nobody made.
    EXPECT_FALSE(store.main->hasChanges());
}

// Having nothing to delete or to save counts as success, so callers need not check for records
// first.
TEST_P(ManagerContainerTest, RemoveMediasOnEmptyStoreAndSaveWithoutChangesSucceed)
{
    EXPECT_TRUE(store.container->removeMedias());
    EXPECT_TRUE(store.container->save());
}

TEST_P(ManagerContainerTest, SingleObjectFutures)
{
    // Created without a context, so there is nowhere to save it and insert reports that as an
    // error.
    auto detached = Activity::create();
    auto inserted = collect(store.container->insert(detached));
    ASSERT_TRUE(inserted.error);
    EXPECT_EQ(inserted.error->code, Error::Code::objectContextNull);

    auto background = store.container->newBackgroundContext();
    std::shared_ptr<Activity> activity;
    // The activity belongs to the background context, so it is created on that context's queue. It
    // gets no samples because only the activity counts here.
    TestSupport::waitOnQueue(*background, [&] { activity = addActivity(background, uuidFrom(1), 0, false, 0); });
    auto update = store.container->update(activity);
    // The empty block works as a barrier: by the time it has run, the work queued before it is
    // done.
    TestSupport::waitOnQueue(*background, [] {}); // the save runs on the context's queue
    auto saved = collect(update);                 // the future replays its outcome
    EXPECT_TRUE(saved.finished);
    EXPECT_EQ(saved.values.size(), 1U);
    auto retrieved = collect(store.container->retrieve(FetchRequest<Activity>{}));
    ASSERT_EQ(retrieved.values.size(), 1U);
    // retrieve delivers the whole list as one value, so the outer size counts deliveries and the
    // inner one counts records.
    EXPECT_EQ(retrieved.values.front().size(), 1U);

    auto removed = store.container->remove(activity);
    TestSupport::waitOnQueue(*background, [] {});
    EXPECT_FALSE(collect(removed).error);
    retrieved = collect(store.container->retrieve(FetchRequest<Activity>{}));
    // An empty result is still delivered, as one empty list, which is why front() can be read
    // here.
    EXPECT_TRUE(retrieved.values.front().empty());
}

// Each call must give a new context rather than a shared one. The main context and the background
// ones carry the same merge settings but run on different kinds of queue.
TEST_P(ManagerContainerTest, ContextsHaveTheMergeSettings)
{
    auto first = store.container->newBackgroundContext();
    auto second = store.container->newBackgroundContext();
    EXPECT_NE(first, second);
    for (const auto& context : {store.main, first, second}) {
        EXPECT_EQ(context->mergePolicy(), MergePolicy::mergeByPropertyObjectTrump);
        EXPECT_TRUE(context->automaticallyMergesChangesFromParent());
    }
    EXPECT_EQ(store.main->concurrencyType(), ObjectContext::ConcurrencyType::mainQueue);
    EXPECT_EQ(first->concurrencyType(), ObjectContext::ConcurrencyType::privateQueue);
}

// Batch deletes apply the delete rules in the store itself: checked through a fresh context,
// which sees only what was written, not what the deleting context adjusted in memory.
TEST_P(ManagerContainerTest, BatchDeletesApplyDeleteRulesInTheStore)
{
    // The rider's records cover both delete rules: login data and info block should go with their
    // parents, while the sensor and the activity should stay and lose their link.
    const Uuid rider = uuidFrom(1);
    auto user = User::create(store.main);
    user->setUuid(rider);
    LoginData::create(store.main)->setLoginData_user(user);
    auto sensor = KnownSensor::create(store.main);
    sensor->setUuid("S");
    user->addToSensors(sensor);
    auto item = MediaItem::create(store.main);
    item->setUuid(uuidFrom(5));
    InfoBlock::create(store.main)->setMediaItem(item);
    addActivity(store.main, rider, 1, true)->setMediaItem(item);
    addActivity(store.main, rider, 2, false);
    ASSERT_TRUE(store.main->save());

    // Makes a new context for each call, so no object already held in memory can answer for the
    // store. A failed fetch is recorded as a failure and gives an empty list of the request's own
    // type.
    const auto stored = [this](const auto& request) {
        auto reader = store.container->newBackgroundContext();
        auto found = TestSupport::waitOnQueue(*reader, [&] { return reader->fetch(request); });
        EXPECT_TRUE(found);
        return found ? std::move(*found) : std::remove_cvref_t<decltype(*found)>{};
    };
    // The links are read as raw property values, where a cleared link shows as monostate.
    const int ownerKey = static_cast<int>(KnownSensor::Key::owner);
    const int mediaItemKey = static_cast<int>(Activity::Key::mediaItem);

    // Cascade to the tokens, nullify on the sensors.
    ASSERT_TRUE(store.main->executeBatchDelete(User::fetchRequest(rider)));
    EXPECT_TRUE(stored(User::fetchRequest()).empty());
    EXPECT_TRUE(stored(FetchRequest<LoginData>{}).empty());
    auto sensors = stored(KnownSensor::fetchRequest());
    ASSERT_EQ(sensors.size(), 1U);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(sensors.front()->value(ownerKey)));

    // Cascade to the blocks, nullify on the activities, whose samples stay.
    ASSERT_TRUE(store.main->executeBatchDelete(MediaItem::fetchRequest(uuidFrom(5))));
    EXPECT_TRUE(stored(FetchRequest<MediaItem>{}).empty());
    EXPECT_TRUE(stored(FetchRequest<InfoBlock>{}).empty());
    auto activities = stored(FetchRequest<Activity>{});
    // Both activities stay: the one whose link has just been cleared and the one that never had a
    // media item.
    ASSERT_EQ(activities.size(), 2U);
    for (const auto& activity : activities) {
        EXPECT_TRUE(std::holds_alternative<std::monostate>(activity->value(mediaItemKey)));
    }
    // Two activities with three samples each; removing a media item must not reach through the
    // activity to its samples.
    EXPECT_EQ(stored(FetchRequest<Sample>{}).size(), 6U);

    // Cascade to the samples of the removed activity only.
    ASSERT_TRUE(store.container->removeActivitiesUploaded(rider));
    ASSERT_EQ(stored(FetchRequest<Activity>{}).size(), 1U);
    EXPECT_EQ(stored(FetchRequest<Sample>{}).size(), 3U);

    // The store enforces its links again afterwards: an ordinary save of a deletion cascades.
    auto writer = store.container->newBackgroundContext();
    // The deletion has to run on the writer's own queue. A failing ASSERT leaves only this block,
    // so the check after it still runs.
    TestSupport::waitOnQueue(*writer, [&] {
        auto left = writer->fetch(FetchRequest<Activity>{});
        ASSERT_TRUE(left);
        // The one left is the activity that was not uploaded, with its three samples.
        ASSERT_EQ(left->size(), 1U);
        writer->deleteObject(left->front());
        ASSERT_TRUE(writer->save());
    });
    EXPECT_TRUE(stored(FetchRequest<Sample>{}).empty());
}

// Runs each parameterised test twice, as both kinds of store must behave alike; storeKindName
// supplies the name of each variant.
INSTANTIATE_TEST_SUITE_P(Stores, ManagerContainerTest, ::testing::Values(StoreKind::memory, StoreKind::file),
                         testing::storeKindName);

// Preparing in memory a second time must start from an empty store, even though the first one held
// a saved record.
TEST(ManagerContainerPreparation, InMemoryKeepsNothingBetweenPreparations)
{
    StoreFixture store(StoreKind::memory);
    addActivity(store.main, uuidFrom(1), 0, false);
    ASSERT_TRUE(store.main->save());
    ASSERT_FALSE(collect(store.container->prepare(std::nullopt, true)).error);
    // The main context is asked for again, because store.main was obtained before the second
    // preparation.
    EXPECT_EQ(countOf(store.container->mainObjectContext(), FetchRequest<Activity>{}), 0U);
}

// The fixture already has a working store when both preparations fail, so the test also shows that
// a failed prepare does not replace it.
TEST(ManagerContainerPreparation, FailuresAreReportedAndLeaveTheEarlierStore)
{
    StoreFixture store(StoreKind::file);
    TemporaryFolder folder;
    // A folder that cannot be made: its parent is a file.
    std::ofstream(folder.path() / "plain") << "x";
    // A path below a plain file cannot become a folder, so this fails before any database is
    // opened.
    auto noFolder = collect(store.container->prepare(folder.path() / "plain" / "store", false));
    ASSERT_TRUE(noFolder.error);
    EXPECT_EQ(noFolder.error->code, Error::Code::cannotCreateStack);

    // A file that is no database.
    std::ofstream(folder.path() / "vexlo3.sqlite") << std::string(4096, 'Z');
    // 4096 letters carry no SQLite header, so the file is rejected as a database. The code tells
    // which step failed and the cause tells why.
    auto corrupt = collect(store.container->prepare(folder.path(), false));
    ASSERT_TRUE(corrupt.error);
    EXPECT_EQ(corrupt.error->code, Error::Code::cannotLoadPersistentStore);
    EXPECT_EQ(corrupt.error->cause, Error::Code::corrupt);

    // The same context object is still in place, and the container still knows its store file.
    EXPECT_EQ(store.container->mainObjectContext(), store.main);
    EXPECT_TRUE(store.container->storeFile());
}

// A store an earlier build wrote (numbers given again) keeps its records and links, and from then
// on retires every number, also across a reopen.
TEST(ManagerContainerPreparation, AnEarlierStoreIsBroughtUpAndNumbersStayRetiredAcrossAReopen)
{
    StoreFixture store(StoreKind::file);
    TemporaryFolder folder;
    {
        // Writes the rows through a bare connection, without a context. The inner scope closes it
        // before the container opens the same file.
        auto connection = detail::SqliteConnection::open(folder.path() / "vexlo3.sqlite");
        ASSERT_TRUE(connection);
        ASSERT_TRUE(detail::prepareSchema(**connection, true, 1));
        // Sample 1 belongs to activity 2 and sample 2 to activity 3, so deleting activity 3 leaves
        // two activities and one sample. The highest number still present is then 2.
        ASSERT_TRUE((*connection)
                        ->execute("INSERT INTO Activity (id, nameClass) VALUES (1, 'one'), (2, 'two'), (3, "
                                  "'three'); INSERT INTO Sample (id, activity) VALUES (1, 2), (2, 3);"
                                  "DELETE FROM Activity WHERE id = 3"));
    }
    ASSERT_FALSE(collect(store.container->prepare(folder.path(), false)).error);
    auto main = store.container->mainObjectContext();
    auto stored = main->fetch(FetchRequest<Activity>{});
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 2U);
    auto samples = main->fetch(FetchRequest<Sample>{});
    ASSERT_TRUE(samples);
    ASSERT_EQ(samples->size(), 1U);
    ASSERT_TRUE(samples->front()->activity());
    EXPECT_EQ(samples->front()->activity()->nameClass(), "two");

    std::vector<std::int64_t> rows;
    // Each round adds a record, notes its number, removes it and reopens the file. That is the
    // case in which a number taken from the rows present would come round again.
    for (int round = 0; round < 2; ++round) {
        auto added = addActivity(main, uuidFrom(1), 10 + round, false, 0);
        ASSERT_TRUE(main->save());
        // Read after the save, when the object has its permanent number, and before the removal.
        rows.push_back(added->objectID().row);
        ASSERT_FALSE(collect(main->remove(added)).error);
        // Reopened: the highest number used is kept with the file.
        ASSERT_FALSE(collect(store.container->prepare(folder.path(), false)).error);
        main = store.container->mainObjectContext();
    }
    // The first round gets 3, one above the highest record present. The second gets 4 although 3
    // has been removed again, so the mark survived both the removal and the reopen.
    EXPECT_EQ(rows, (std::vector<std::int64_t>{3, 4}));
}

TEST(ManagerContainerPreparation, NewerSchemaIsRefusedAndNoFileIsTouched)
{
    // There is no fixture here, so the main queue is bound to a scheduler by hand. Locals are
    // destroyed in reverse order, so the container goes first, then the binding, and the scheduler
    // last.
    Dispatch::VirtualTimeScheduler scheduler;
    auto binding = Dispatch::DispatchQueue::bindMain(scheduler);
    ASSERT_TRUE(binding);
    TemporaryFolder folder;
    const auto file = folder.path() / "vexlo3.sqlite";
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        // user_version is an integer that SQLite keeps in the file for the application's own use;
        // 99 has to be higher than the version this code writes.
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    ManagerContainer container("vexlo3");
    auto prepared = collect(container.prepare(folder.path(), false));
    ASSERT_TRUE(prepared.error);
    EXPECT_EQ(prepared.error->cause, Error::Code::schemaTooNew);
    // No earlier store existed to fall back on, so the container stays unprepared and has no main
    // context.
    EXPECT_FALSE(container.isPrepared());
    EXPECT_EQ(container.mainObjectContext(), nullptr);
}

// Writes a sound store, overwrites one block in its middle and expects prepare to report the
// damage, rather than leaving it for a later fetch to find.
TEST(ManagerContainerPreparation, DamagedPageIsReportedAsCorrupt)
{
    Dispatch::VirtualTimeScheduler scheduler;
    auto binding = Dispatch::DispatchQueue::bindMain(scheduler);
    ASSERT_TRUE(binding);
    TemporaryFolder folder;
    std::filesystem::path file;
    {
        ManagerContainer writer("vexlo3");
        ASSERT_FALSE(collect(writer.prepare(folder.path(), false)).error);
        auto context = writer.mainObjectContext();
        // 200 activities with 20 samples each make 4,000 samples, enough to spread the file over
        // many pages.
        for (int index = 0; index < 200; ++index) {
            addActivity(context, uuidFrom(1), index, false, 20);
        }
        ASSERT_TRUE(context->save());
        file = *writer.storeFile();
    } // closing the last connection folds the WAL into the file
    // A leftover WAL could supply intact copies of pages and hide the damage made below.
    ASSERT_FALSE(std::filesystem::exists(file.string() + "-wal"));
    // The file must be longer than 32,768 bytes, so that the overwritten block lies well inside
    // it.
    ASSERT_GT(std::filesystem::file_size(file), 4096U * 8);
    {
        std::fstream stream(file, std::ios::in | std::ios::out | std::ios::binary);
        // Overwrites bytes 16,384 to 20,479. The start of the file with the SQLite header stays
        // whole, so the file is still recognised as a database and the fault lies deeper.
        stream.seekp(4096 * 4);
        const std::string noise(4096, '\x5a');
        stream.write(noise.data(), static_cast<std::streamsize>(noise.size()));
    }
    ManagerContainer reader("vexlo3");
    auto prepared = collect(reader.prepare(folder.path(), false));
    ASSERT_TRUE(prepared.error);
    EXPECT_EQ(prepared.error->code, Error::Code::cannotLoadPersistentStore);
    EXPECT_EQ(prepared.error->cause, Error::Code::corrupt);
}

// Masking with perms::all keeps the nine read, write and execute bits and drops set-group-ID and
// the like, which a folder may inherit from its parent.
std::filesystem::perms modeOf(const std::filesystem::path& path)
{
    return std::filesystem::status(path).permissions() & std::filesystem::perms::all;
}

// Equal to 0600.
constexpr auto privateFile = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
// Equal to 0700; a folder also needs the execute bit for its owner to enter it.
constexpr auto privateFolder = std::filesystem::perms::owner_all;

TEST(ManagerContainerPreparation, TheStoreAndItsFolderAreTheRidersAlone)
{
    // The usual umask, which leaves new files readable by everyone.
    const mode_t umaskBefore = ::umask(022);
    Dispatch::VirtualTimeScheduler scheduler;
    auto binding = Dispatch::DispatchQueue::bindMain(scheduler);
    ASSERT_TRUE(binding);
    TemporaryFolder folder;
    // Two levels are missing below the temporary folder, so prepare has to create both and make
    // both private.
    const auto storeFolder = folder.path() / "data" / "VexloDezedoz";
    {
        ManagerContainer container("vexlo3");
        ASSERT_FALSE(collect(container.prepare(storeFolder, false)).error);
        addActivity(container.mainObjectContext(), uuidFrom(1), 1, false);
        ASSERT_TRUE(container.mainObjectContext()->save());
        const auto file = *container.storeFile();
        EXPECT_EQ(modeOf(storeFolder), privateFolder);
        EXPECT_EQ(modeOf(folder.path() / "data"), privateFolder);
        // The WAL and shared-memory files exist while the connection is open. They are checked
        // too, because recently saved records can sit in the WAL.
        for (const auto& path : {file.string(), file.string() + "-wal", file.string() + "-shm"}) {
            ASSERT_TRUE(std::filesystem::exists(path)) << path;
            EXPECT_EQ(modeOf(path), privateFile) << path;
        }
    }

    // A store an earlier version left readable, in a readable folder, is narrowed when opened.
    std::filesystem::permissions(storeFolder, std::filesystem::perms(0755));
    std::filesystem::permissions(storeFolder / "vexlo3.sqlite", std::filesystem::perms(0644));
    ManagerContainer again("vexlo3");
    ASSERT_FALSE(collect(again.prepare(storeFolder, false)).error);
    EXPECT_EQ(modeOf(storeFolder), privateFolder);
    EXPECT_EQ(modeOf(storeFolder / "vexlo3.sqlite"), privateFile);
    // Narrowing the permissions must not cost the record saved before.
    EXPECT_EQ(countOf(again.mainObjectContext(), FetchRequest<Activity>{}), 1U);
    ::umask(umaskBefore);
}

// Keeps the store open here while another program opens the same file, so both processes have it
// in use at once.
TEST(ManagerContainerPreparation, SecondProcessOpensTheFile)
{
    StoreFixture store(StoreKind::file);
    const Uuid rider = uuidFrom(3);
    addActivity(store.main, rider, 1, false);
    addActivity(store.main, rider, 2, true);
    ASSERT_TRUE(store.main->save());

    std::array<int, 2> pipe{};
    ASSERT_EQ(::pipe(pipe.data()), 0);
    // Both strings are built before the fork, since between fork and exec the child should do no
    // more than simple system calls.
    const std::string folder = store.folder.path().string();
    const std::string riderText = rider.uuidString();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::dup2(pipe[1], STDOUT_FILENO);
        ::close(pipe[0]);
        ::execl(VEXLO_STORE_PROBE, VEXLO_STORE_PROBE, folder.c_str(), "vexlo3", riderText.c_str(), nullptr);
        ::_exit(127);
    }
    ::close(pipe[1]);
    std::string output;
    std::array<char, 256> buffer{};
    // Reads until the end of the pipe, which comes only when every write end is closed; that is
    // why the parent closed its own copy first.
    for (ssize_t got = 0; (got = ::read(pipe[0], buffer.data(), buffer.size())) > 0;) {
        output.append(buffer.data(), static_cast<std::size_t>(got));
    }
    ::close(pipe[0]);
    int status = 0;
    // Waiting comes after reading, because a child blocked on a full pipe would never exit.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // 127 here would mean that the probe could not be started.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(output.find("activities=2"), std::string::npos) << output;

    // The store is still ours to write after the other process went.
    addActivity(store.main, rider, 3, false);
    EXPECT_TRUE(store.main->save());
}

TEST(ManagerContainerPreparation, RemovePersistenCoordinatorDeletesTheFiles)
{
    StoreFixture store(StoreKind::file);
    addActivity(store.main, uuidFrom(1), 0, false);
    ASSERT_TRUE(store.main->save());
    // The path is copied while the container still has a store to ask about.
    const auto file = *store.container->storeFile();
    ASSERT_TRUE(std::filesystem::exists(file));
    ASSERT_TRUE(store.container->removePersistenCoordinator());
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists(file.string() + "-wal"));
    // A context still held after the removal answers with an error, not with an empty list that
    // would look like a store without records.
    auto fetched = store.main->fetch(FetchRequest<Activity>{});
    ASSERT_FALSE(fetched);
    EXPECT_EQ(fetched.error().code, Error::Code::notPrepared);
}

} // namespace
} // namespace VexloContainer
