/*
 * Checks the publishers that save, fetch and run blocks on an object context, and the repository
 * functions that find or create users. A Recorder subscribes to a publisher and keeps what it
 * delivers, but nothing arrives until the fixture's main loop runs, so a test subscribes, runs the
 * loop, and then looks. Objects are inserted into the same context the publishers work on, and
 * they stay unsaved changes until a save on that context goes through.
 */
#include <gtest/gtest.h>

#include "Domain/ObjectContextPublishers.h"
#include "Domain/RecordConversion.h"
#include "Domain/UserCoreDataRepository.h"
#include "VexloContainer/Instructor.h"
#include "VexloContainer/User.h"
#include "support/Collect.h"
#include "support/StoreFixture.h"

namespace VexloDomain {
namespace {

using namespace VexloDomain::ObjectContextPublishers;
using VexloContainer::Instructor;
using VexloContainer::User;
using VexloContainer::testing::uuidFrom;
using VexloDomain::testing::Recorder;

class StoreHelpersTest : public ::testing::Test {
protected:
    VexloContainer::testing::StoreFixture store;
    // An alias into the fixture, so it must stay declared after store, which it refers to.
    std::shared_ptr<VexloContainer::ObjectContext>& context = store.main;

    // Inserts without saving, so the context has changes until a save. The seed fixes the
    // identifier, which lets a test look the object up again through uuidFrom.
    std::shared_ptr<Instructor> instructor(std::uint8_t seed, const std::string& name)
    {
        auto made = Instructor::create(context);
        made->setUuid(uuidFrom(seed));
        made->setName(name);
        return made;
    }
};

TEST_F(StoreHelpersTest, SavesRunOnTheContextsQueueLaterAndSaveOnlyWhatChanged)
{
    Recorder empty(saveObjectsPublisher<int>(context, {}));
    // Never synchronous, even with nothing to save.
    EXPECT_TRUE(empty.delivered->values.empty());
    store.runMainLoop();
    ASSERT_EQ(empty.delivered->values.size(), 1U);
    EXPECT_TRUE(empty.delivered->finished);

    auto made = instructor(1, "Ana");
    auto saved = saveObjectPublisher(context, made);
    // The save is already asked for, yet the change is still pending, which shows that the work
    // waits for the queue.
    EXPECT_TRUE(context->hasChanges());
    store.runMainLoop();
    EXPECT_FALSE(context->hasChanges());
    // A late subscriber gets the stored outcome, on the context's queue too.
    Recorder late(saved);
    EXPECT_TRUE(late.delivered->values.empty());
    store.runMainLoop();
    EXPECT_EQ(late.delivered->values, std::vector{made});

    // A null object is delivered back as null, but the save still covers the whole context, so the
    // pending "Bo" is stored too.
    instructor(2, "Bo");
    Recorder none(saveObjectPublisher<Instructor>(context, nullptr));
    store.runMainLoop();
    EXPECT_EQ(none.delivered->values, std::vector<std::shared_ptr<Instructor>>{nullptr});
    EXPECT_FALSE(context->hasChanges());
}

TEST_F(StoreHelpersTest, FetchesAndBlocksReportTheirOutcome)
{
    // "Bo" goes in first and has the lower seed, so getting "Ana" first below cannot come from
    // insertion or identifier order.
    instructor(1, "Bo");
    instructor(2, "Ana");
    Recorder all(fetchPublisher(context, Instructor::fetchRequest()));
    Recorder first(fetchFirstPublisher(context, Instructor::fetchRequest()));
    // No object has seed 9. A fetch without a match is a success that delivers one null and
    // finishes, not a failure.
    Recorder missing(fetchFirstPublisher(context, Instructor::fetchRequest(uuidFrom(9))));
    Recorder failing(performPublisher(context, [](VexloContainer::ObjectContext&) -> std::expected<void, StoreError> {
        return std::unexpected(StoreError::make(StoreError::Code::taskFailed, "no"));
    }));
    bool ran = false;
    Recorder working(
        performPublisher(context, [&ran](VexloContainer::ObjectContext&) -> std::expected<void, StoreError> {
            ran = true;
            return {};
        }));
    store.runMainLoop();
    ASSERT_EQ(all.delivered->values.size(), 1U);
    EXPECT_EQ(all.delivered->values[0].size(), 2U);
    EXPECT_EQ(first.delivered->values.at(0)->name(), "Ana");
    EXPECT_EQ(missing.delivered->values, std::vector<std::shared_ptr<Instructor>>{nullptr});
    EXPECT_TRUE(missing.delivered->finished);
    EXPECT_EQ(failing.delivered->failure->message, "no");
    EXPECT_TRUE(ran);
    EXPECT_TRUE(working.delivered->finished);
}

TEST_F(StoreHelpersTest, WorkThatNobodyObservesStillRuns)
{
    instructor(1, "Ana");
    {
        // The publisher is dropped before the loop runs, and the save must happen anyway.
        auto ignored = saveObjectsPublisher<int>(context, {1});
    }
    store.runMainLoop();
    EXPECT_FALSE(context->hasChanges());
}

TEST_F(StoreHelpersTest, TheRiderIsFoundOrCreatedOnceByIdentifier)
{
    auto created = UserCoreDataRepository::fetchOrCreateUser(uuidFrom(5), context);
    ASSERT_TRUE(created.has_value());
    EXPECT_TRUE((*created)->isInserted());
    EXPECT_EQ((*created)->uuid(), uuidFrom(5));
    // Nothing is saved yet, so the second call must find the pending insert rather than create a
    // twin.
    EXPECT_EQ(*UserCoreDataRepository::fetchOrCreateUser(uuidFrom(5), context), *created);
    // Created second but with the lower identifier, so its first place below comes from sorting,
    // not from creation order.
    UserCoreDataRepository::fetchOrCreateUser(uuidFrom(1), context).value();
    ASSERT_TRUE(context->save().has_value());

    const auto users = UserCoreDataRepository::fetchUsers(context).value();
    ASSERT_EQ(users.size(), 2U);
    EXPECT_EQ(users[0]->uuid(), uuidFrom(1));
    EXPECT_EQ(UserCoreDataRepository::fetchFirstUser(context).value()->uuid(), uuidFrom(1));
}

} // namespace
} // namespace VexloDomain
