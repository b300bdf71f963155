/*
 * Runs the use cases that move rides between the store and the service: removing uploaded rides,
 * fetching the latest ones, fetching one document and uploading what still waits. An activity with
 * an address counts as uploaded, and the removal and the waiting upload choose their rides by that
 * address and by the rider. Outcomes arrive either as states of the screen passed to `execute` or,
 * where a publisher is returned, as values and an end collected by `gather`. The last test checks
 * which objects the container shares and which it builds anew.
 */
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/Url.h"
#include "TestSupport/WaitOnQueue.h"
#include "UseCases/ActivityValues.h"
#include "support/ActivityServiceFixture.h"

namespace {

using namespace VexloUseCases;
using namespace VexloUseCases::testing;
using Kind = VexloDezedozStates::Kind;
using Activities = std::vector<std::shared_ptr<VexloContainer::Activity>>;
// Owner of the rides that the signed-in rider's use cases must leave alone.
constexpr const char* kOtherRiderUuid = "9b0d7c55-3a35-4f5e-9df4-4b1f9c0a6e21";

class ActivityTransferTest : public ActivityServiceFixture {};

TEST_F(ActivityTransferTest, RemovesOnlyTheRidersUploadedActivitiesNewestFirst)
{
    const auto uploadedOld = storedRide(1'766'200'000, "https://files.test/a.json");
    const auto uploadedMid = storedRide(1'766'200'100, "https://files.test/b.json");
    const auto uploadedNew = storedRide(1'766'200'200, "https://files.test/c.json");
    const auto waiting = std::vector{storedRide(1'766'200'300), storedRide(1'766'200'400)};
    const auto otherUploaded = storedRide(1'766'200'500, "https://files.test/d.json", kOtherRiderUuid);
    // Newest first by start time, the reverse of the order in which the rides were stored: 200,
    // 100, then 0 seconds past 1'766'200'000.
    const auto expected = std::vector{*rideUuid(uploadedNew), *rideUuid(uploadedMid), *rideUuid(uploadedOld)};

    auto useCase = m_container->getRemoveActivitiesUpdatedUseCase();
    auto subscription = useCase->execute(RegisterReferences::launcScreen);
    ASSERT_TRUE(pumpUntil([&] { return kind(RegisterReferences::launcScreen) == Kind::deletedAnyActivities; }));
    EXPECT_EQ(m_states.state(RegisterReferences::launcScreen)->elements, expected);
    for (const auto& uuid : expected) {
        EXPECT_FALSE(inStore(uuid));
    }
    for (const auto& ride : waiting) {
        EXPECT_TRUE(inStore(rideUuid(ride)));
    }
    EXPECT_TRUE(inStore(rideUuid(otherUploaded)));

    // Nothing left to remove: an empty list, and the publisher ends so a start-up never waits.
    Gathered<Activities> again;
    // Goes through the publisher and not a screen, because the point here is the end of the
    // stream: one empty list and then completion, which a state could not show.
    auto second = gather(useCase->publisher(), again);
    ASSERT_TRUE(pumpUntil([&] { return again.ended(); }));
    ASSERT_EQ(again.values.size(), 1U);
    EXPECT_TRUE(again.values[0].empty());
    EXPECT_TRUE(again.finished);
}

TEST_F(ActivityTransferTest, LastActivitiesComeFromTheFirstHistoryPageIntoTheStore)
{
    auto useCase = m_container->getGetLastActivitiesUseCase();
    ASSERT_TRUE(useCase);
    Gathered<Activities> got;
    auto subscription = gather(useCase->execute(m_background, 2, RegisterReferences::dashboard), got);
    // Checked before anything is pumped: `loading` is set within `execute` itself.
    EXPECT_EQ(kind(RegisterReferences::dashboard), Kind::loading);
    ASSERT_TRUE(pumpUntil([&] { return got.ended(); }));
    ASSERT_FALSE(got.error) << got.error->description;
    ASSERT_EQ(got.values.size(), 1U);
    EXPECT_FALSE(got.values[0].empty());
    // Two is the number asked for, an upper bound; the check above keeps an empty answer from
    // passing.
    EXPECT_LE(got.values[0].size(), 2U);
    for (const auto& activity : got.values[0]) {
        EXPECT_TRUE(rideUploaded(activity));
        EXPECT_TRUE(inStore(rideUuid(activity)));
    }
    // The flag is overwritten by each GET for activities, so it ends up describing the last one
    // recorded.
    bool askedForPageOne = false;
    for (const auto& request : recorded()) {
        const auto path = request["path"].get<std::string>();
        if (request["method"] == "GET" && path.find("/activities") != std::string::npos) {
            askedForPageOne = request.dump().find("page=1") != std::string::npos;
        }
    }
    EXPECT_TRUE(askedForPageOne);
}

// The container hands out no use case when either token is absent. One token is removed at a time
// with the other in place, so each is shown to be needed by itself.
TEST_F(ActivityTransferTest, LastActivitiesNeedBothTokens)
{
    m_authentication.refreshToken.reset();
    EXPECT_FALSE(m_container->getGetLastActivitiesUseCase());
    m_authentication.refreshToken = "refresh";
    m_authentication.accessToken.reset();
    EXPECT_FALSE(m_container->getGetLastActivitiesUseCase());
}

TEST_F(ActivityTransferTest, GetActivityStoresTheDocumentAndReportsItOrTheFailure)
{
    // An upload leaves the document's address on the activity.
    const auto ride = storedRide(1'766'200'600);
    Gathered<std::shared_ptr<VexloContainer::Activity>> uploaded;
    auto upload = gather(m_container->getUploadActivityUseCase()->execute(ride), uploaded);
    ASSERT_TRUE(pumpUntil([&] { return uploaded.ended(); }));
    ASSERT_FALSE(uploaded.error) << uploaded.error->description;
    // The ride belongs to the background context, so its address is read on that queue and not
    // from the main thread.
    const auto address = TestSupport::waitOnQueue(*m_background, [&] { return ride->activityUrl(); });
    ASSERT_TRUE(address);

    auto useCase = m_container->getGetActivityUseCase(*Foundation::Url::parse(*address));
    auto subscription = useCase->execute(m_store.main, RegisterReferences::detailActivity);
    EXPECT_EQ(kind(RegisterReferences::detailActivity), Kind::loading);
    ASSERT_TRUE(pumpUntil([&] { return kind(RegisterReferences::detailActivity) != Kind::loading; }));
    const auto state = m_states.state(RegisterReferences::detailActivity);
    ASSERT_EQ(state->kind, Kind::loadedModel);
    // The state carries the base type `ManagedObject`; the cast gives null for another kind of
    // object, which the next line catches.
    const auto stored = std::dynamic_pointer_cast<VexloContainer::Activity>(state->model);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->managedObjectContext(), m_store.main);
    EXPECT_EQ(stored->samples().size(), 10U);
    // The object must have been saved, not just inserted into the context that was passed to
    // `execute`.
    EXPECT_FALSE(stored->hasChanges());

    // No document lies at the changed address. The run reports to `history`, since
    // `detailActivity` still shows the model loaded above.
    auto missing = m_container->getGetActivityUseCase(*Foundation::Url::parse(*address + ".missing"));
    auto failing = missing->execute(m_store.main, RegisterReferences::history);
    ASSERT_TRUE(pumpUntil([&] { return kind(RegisterReferences::history) != Kind::loading; }));
    EXPECT_EQ(kind(RegisterReferences::history), Kind::failure);

    // Released before the answer: nothing is reported.
    auto released = m_container->getGetActivityUseCase(*Foundation::Url::parse(*address));
    auto dropped = released->execute(m_store.main, RegisterReferences::profile);
    // The use case is destroyed while its subscription stays alive, so the silence comes from the
    // use case being gone and not from a cancelled subscription.
    released.reset();
    m_store.scheduler.advance(2s);
    // No report is expected, so there is no condition to wait for; the fixed number of turns gives
    // a late answer the chance to show itself.
    for (int turn = 0; turn < 20; ++turn) {
        m_store.runMainLoop();
    }
    EXPECT_EQ(kind(RegisterReferences::profile), Kind::loading);
}

TEST_F(ActivityTransferTest, TheNotUpdatedUploadSendsOnlyTheRidersActivitiesWithoutAnAddress)
{
    const auto waiting = std::vector{storedRide(1'766'200'700), storedRide(1'766'200'800)};
    const auto done = storedRide(1'766'200'900, "https://files.test/e.json");
    const auto other = storedRide(1'766'201'000, std::nullopt, kOtherRiderUuid);
    std::vector<Kind> kinds;
    auto recording = recordKinds(RegisterReferences::dashboard, kinds);

    auto useCase = m_container->getUploadActivitiesNotUpdatedUseCase();
    auto subscription = useCase->execute(RegisterReferences::dashboard);
    // Three states make a whole run. A failure ends the wait early, and the comparison below then
    // shows where the run broke off.
    ASSERT_TRUE(pumpUntil([&] { return kinds.size() >= 3 || kind(RegisterReferences::dashboard) == Kind::failure; }));
    // The run opens with `uploadedActivitiesNotUpdated` before it has sent anything, changes to
    // `uploading...` once there are rides to send, and closes with the first kind again.
    EXPECT_EQ(kinds, (std::vector{Kind::uploadedActivitiesNotUpdated, Kind::uploadingActivitiesNotUpdated,
                                  Kind::uploadedActivitiesNotUpdated}));
    for (const auto& ride : waiting) {
        EXPECT_TRUE(rideUploaded(ride));
    }
    // An upload would have replaced the address, so the unchanged text shows that this ride was
    // not sent again.
    EXPECT_EQ(TestSupport::waitOnQueue(*m_background, [&] { return done->activityUrl(); }),
              std::optional<std::string>("https://files.test/e.json"));
    EXPECT_FALSE(rideUploaded(other));

    // Nothing left: `empty` once the empty list arrives, and the work ends.
    kinds.clear();
    auto again = useCase->execute(RegisterReferences::dashboard);
    ASSERT_TRUE(pumpUntil([&] { return kinds.size() >= 3; }));
    EXPECT_EQ(kinds,
              (std::vector{Kind::uploadedActivitiesNotUpdated, Kind::empty, Kind::uploadedActivitiesNotUpdated}));
}

TEST_F(ActivityTransferTest, TheContainerSharesItsProvidersAndBuildsNewUseCases)
{
    EXPECT_EQ(m_container->getActivityApiProvider(), m_container->getActivityApiProvider());
    EXPECT_EQ(m_container->getActivityCoreDataProvider(), m_provider);
    EXPECT_EQ(&m_container->getManagerStates(), &m_states);
    // Both temporaries live until the comparison is over, so different pointers mean two objects
    // and not one address used twice.
    EXPECT_NE(m_container->getUploadActivityUseCase(), m_container->getUploadActivityUseCase());
    EXPECT_NE(m_container->getDeleteActivityUseCase(), m_container->getDeleteActivityUseCase());
    EXPECT_NE(m_container->getDeleteLocalActivitiesUseCase(), m_container->getDeleteLocalActivitiesUseCase());
    // This getter gives null without tokens, and two nulls would be equal, so the check also needs
    // both tokens to be present.
    EXPECT_NE(m_container->getGetLastActivitiesUseCase(), m_container->getGetLastActivitiesUseCase());
    EXPECT_TRUE(m_container->getPrepareActivityToUploadUseCase(storedRide(1'766'201'100)));
}

} // namespace
