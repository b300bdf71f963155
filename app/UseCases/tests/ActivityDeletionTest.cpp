/*
 * Runs deletions of rides and compares what the screen states, the store and the service's
 * recorded requests say afterwards. A test seeds rides through the fixture, calls `execute` on a
 * use case from the container, and holds the returned subscription while `pumpUntil`, `advance`
 * and `runMainLoop` move the scheduler and main loop forward. The use case takes a ride's identity
 * or the stored object, and reports through the registry entry of the screen it was given, in some
 * runs also through a callback. Checks made straight after `execute` concern what must happen at
 * once; those after pumping concern the service's answer.
 */
#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UseCases/ActivityValues.h"
#include "support/ActivityServiceFixture.h"

namespace {

using namespace VexloUseCases;
using namespace VexloUseCases::testing;
using Kind = VexloDezedozStates::Kind;

class ActivityDeletionTest : public ActivityServiceFixture {};

/// The ride a list shows, by its identity (read on the main thread, the main context's).
VexloDomain::RideIdentity rideOf(const std::shared_ptr<VexloContainer::Activity>& activity)
{
    // The pointer is dereferenced unchecked, so the activity must not be null.
    return VexloDomain::RideIdentity::of(*activity);
}

// Keeps the order of the input, which the multiple deletion test relies on when it compares the
// reported identifiers with its rides.
std::vector<VexloDomain::RideIdentity> ridesOf(const std::vector<std::shared_ptr<VexloContainer::Activity>>& activities)
{
    std::vector<VexloDomain::RideIdentity> rides;
    for (const auto& activity : activities) {
        rides.push_back(rideOf(activity));
    }
    return rides;
}

TEST_F(ActivityDeletionTest, LocalDeletionRemovesTheRecordAtOnceAndReportsHalfASecondLater)
{
    // A discarded ride: its record is on the background queue, which the main thread never
    // waits for; the deletion and the ride's identifier are queued there.
    const auto ride = storedRide(1'766'100'000);
    // Taken before `execute`, while the record still exists; the later store lookups and the
    // comparison with the reported element use this value.
    const auto uuid = rideUuid(ride);
    auto useCase = m_container->getDeleteLocalActivityUseCase();
    std::vector<Kind> kinds;
    // Recording starts before `execute`, so the first `deleting` is caught too.
    auto recording = recordKinds(RegisterReferences::inGame, kinds);

    // The start is read from the scheduler and not from a wall clock, because the delay checked
    // below passes in scheduler time.
    const auto start = m_store.scheduler.now();
    auto subscription = useCase->execute(ride, RegisterReferences::inGame);
    // The test pumps nothing between `execute` and this check, so the removal may not wait for the
    // delayed outcome.
    EXPECT_FALSE(inStore(uuid));
    settleStore();
    EXPECT_EQ(kind(RegisterReferences::inGame), Kind::deleting);

    // Waits for a change away from `deleting`, not for `deleted`, so a wrong outcome ends the wait
    // as well and the checks below show which state came instead.
    ASSERT_TRUE(pumpUntil([&] { return kind(RegisterReferences::inGame) != Kind::deleting; }, 10ms));
    EXPECT_GE(m_store.scheduler.now() - start, DeleteLocalActivityUseCaseImpl::outcomeDelay);
    const auto state = m_states.state(RegisterReferences::inGame);
    EXPECT_EQ(state->kind, Kind::deleted);
    EXPECT_EQ(state->element, uuid);
    EXPECT_EQ(kinds, (std::vector{Kind::deleting, Kind::deleted}));
    EXPECT_TRUE(bulkDeletes().empty()) << "the local deletion never asks the service";
}

// Separates the two halves of a local deletion: giving up the subscription stops the report and
// sets the screen back to `empty`, while the removal from the store stands.
TEST_F(ActivityDeletionTest, DroppingALocalDeletionBeforeItsOutcomeReportsEmpty)
{
    const auto ride = storedRide(1'766'100'100);
    const auto uuid = rideUuid(ride);
    auto useCase = m_container->getDeleteLocalActivityUseCase();
    {
        auto subscription = useCase->execute(ride, RegisterReferences::inGame);
        m_store.runMainLoop();
        // Stops short of the half-second outcome delay, so the closing brace destroys the
        // subscription while the outcome is still pending.
        m_store.scheduler.advance(100ms);
    }
    EXPECT_EQ(kind(RegisterReferences::inGame), Kind::empty);
    // Goes past the moment the outcome was due (100 ms plus 1 s), so a `deleted` that had survived
    // the cancellation would show here.
    m_store.scheduler.advance(1s);
    EXPECT_EQ(kind(RegisterReferences::inGame), Kind::empty);
    EXPECT_FALSE(inStore(uuid));
}

TEST_F(ActivityDeletionTest, SingleDeletionAsksTheServiceOnlyForAnActivityWithAnIdentifier)
{
    // `deletedReports` is how often `deleted` must be recorded, `requests` how many bulk deletions
    // the service must see: 2 and 1 for a ride with an identifier, 1 and 0 for one without.
    struct Case {
        const char* name;
        bool withUuid;
        std::size_t deletedReports;
        std::size_t requests;
    };
    for (const auto& c : {Case{"with identifier", true, 2, 1}, Case{"without identifier", false, 1, 0}}) {
        SCOPED_TRACE(c.name);
        // The first case leaves one request behind, which would otherwise be counted in the
        // second, where none is expected.
        service().clearRecorded();
        const auto ride = shownRide(c.withUuid ? 1'766'100'200 : 1'766'100'300, std::nullopt, kRiderUuid, c.withUuid);
        const auto uuid = ActivityValues::activityUuid(ride);
        const auto startTime = ActivityValues::startTime1970(ride);
        // `execute` writes to this list at once and a failed run changes it again later, so it is
        // declared before the subscription and outlives it.
        std::vector<VexloContainer::Date> deletedActivities;
        std::vector<Kind> kinds;
        auto recording = recordKinds(RegisterReferences::detailActivity, kinds);
        auto useCase = m_container->getDeleteActivityUseCase();
        auto subscription = useCase->execute(rideOf(ride), RegisterReferences::detailActivity, deletedActivities, {});
        // The start time is in the list before the service has answered; that is how the lists can
        // hide the ride straight away.
        EXPECT_EQ(deletedActivities, (std::vector{*startTime}));
        EXPECT_FALSE(inStore(uuid));

        // Counts the reports instead of looking at the current kind: with two expected, the screen
        // already shows `deleted` after the first, and waiting on the kind would stop too soon.
        ASSERT_TRUE(pumpUntil([&] {
            return static_cast<std::size_t>(std::count(kinds.begin(), kinds.end(), Kind::deleted)) == c.deletedReports;
        }));
        // The extra second lets a surplus report arrive, so the count checked next is final and
        // not merely reached.
        m_store.scheduler.advance(1s);
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), Kind::deleted), static_cast<long>(c.deletedReports));
        EXPECT_EQ(kind(RegisterReferences::detailActivity), Kind::deleted);
        const auto requests = bulkDeletes();
        ASSERT_EQ(requests.size(), c.requests);
        if (c.requests == 1) {
            EXPECT_NE(requests[0]["uuids"].dump().find(uuid->lowercasedString()), std::string::npos);
        }
        // Two `deleted` reports must still leave a single entry for the ride.
        EXPECT_EQ(deletedActivities.size(), 1U);
    }
}

TEST_F(ActivityDeletionTest, AFailedSingleDeletionIsReportedAndNotHiddenFromTheLists)
{
    const auto ride = shownRide(1'766'100'400);
    // The fault answers one POST below `/users/` with 500, which the deletion's request uses up.
    service().addFault({{"path", "/users/*"}, {"method", "POST"}, {"status", 500}, {"times", 1}});
    std::vector<VexloContainer::Date> deletedActivities;
    auto useCase = m_container->getDeleteActivityUseCase();
    // The outer optional says whether the callback ran, the inner one what it was told: outer
    // empty is no call yet, outer set with inner empty is success, both set is a failure.
    std::optional<std::optional<UseCaseError>> told;
    auto subscription = useCase->execute(rideOf(ride), RegisterReferences::detailActivity, deletedActivities,
                                         [&](const auto& error) { told = error; });
    // The entry is added optimistically and must be taken out again on failure, so its presence
    // here gives the emptiness check below its meaning.
    ASSERT_EQ(deletedActivities.size(), 1U);

    ASSERT_TRUE(pumpUntil([&] { return kind(RegisterReferences::detailActivity) == Kind::failure; }));
    m_store.scheduler.advance(1s);
    EXPECT_EQ(kind(RegisterReferences::detailActivity), Kind::failure);
    EXPECT_TRUE(deletedActivities.empty()) << "the activity is still on the service";
    ASSERT_TRUE(told.has_value());
    EXPECT_TRUE(told->has_value()) << "the caller is told the refusal";
}

TEST_F(ActivityDeletionTest, MultipleDeletionSendsOneRequestAndReportsTheIdentifiersInOrder)
{
    // The middle ride has no identifier, so the expected report is that of the first and third, in
    // this order.
    const std::vector rides{shownRide(1'766'100'500), shownRide(1'766'100'600, std::nullopt, kRiderUuid, false),
                            shownRide(1'766'100'700)};
    const auto expected = std::vector{*ActivityValues::activityUuid(rides[0]), *ActivityValues::activityUuid(rides[2])};
    auto useCase = m_container->getDeleteActivitiesUseCase();
    auto subscription = useCase->execute(ridesOf(rides), RegisterReferences::history);
    for (const auto& uuid : expected) {
        EXPECT_FALSE(inStore(uuid));
    }
    ASSERT_TRUE(pumpUntil([&] { return kind(RegisterReferences::history) == Kind::deletedAnyActivities; }));
    EXPECT_EQ(m_states.state(RegisterReferences::history)->elements, expected);
    ASSERT_EQ(bulkDeletes().size(), 1U);

    // None with an identifier: the service is still asked, with an empty list.
    service().clearRecorded();
    // Reports to another screen than the first run, because `history` already holds
    // `deletedAnyActivities` and would satisfy the wait before this run had ended.
    auto none = useCase->execute({rideOf(shownRide(1'766'100'800, std::nullopt, kRiderUuid, false))},
                                 RegisterReferences::listOfClass);
    ASSERT_TRUE(pumpUntil([&] { return kind(RegisterReferences::listOfClass) == Kind::deletedAnyActivities; }));
    EXPECT_TRUE(m_states.state(RegisterReferences::listOfClass)->elements.empty());
    const auto requests = bulkDeletes();
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_TRUE(requests[0]["uuids"].empty());
}

TEST_F(ActivityDeletionTest, AFailedMultipleDeletionEndsInFailure)
{
    const std::vector rides{shownRide(1'766'100'900)};
    service().addFault({{"path", "/users/*"}, {"method", "POST"}, {"status", 503}, {"times", 1}});
    auto useCase = m_container->getDeleteActivitiesUseCase();
    auto subscription = useCase->execute(ridesOf(rides), RegisterReferences::history);
    ASSERT_TRUE(pumpUntil([&] { return kind(RegisterReferences::history) == Kind::failure; }));
    EXPECT_TRUE(m_states.state(RegisterReferences::history)->error);
}

// A ride the service holds (with its address) leaves the store only once the service has said
// yes, so a refused deletion loses nothing; a ride only on this computer goes at once whatever
// the service answers. The run's own outcome is told to its caller.
TEST_F(ActivityDeletionTest, ARideTheServiceHoldsLeavesTheStoreOnlyAfterItsYes)
{
    // `refusal` is the HTTP status the service answers with; none means that the deletion is
    // accepted.
    struct Case {
        const char* name;
        bool several;
        std::optional<int> refusal;
    };
    const std::vector<Case> cases{{"several, accepted", true, std::nullopt},
                                  {"several, refused", true, 503},
                                  {"one, accepted", false, std::nullopt},
                                  {"one, refused", false, 500}};
    // Advances by 100 before each ride so that no two share a start time: the first case uses
    // 1'766'200'100 for the held ride and 1'766'200'200 for the local one, the second goes on with
    // 300 and 400.
    std::int64_t start = 1'766'200'000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto held = shownRide(start += 100, "https://api.vexlo.test/held.json");
        const auto local = shownRide(start += 100);
        const auto heldUuid = ActivityValues::activityUuid(held);
        const auto localUuid = ActivityValues::activityUuid(local);
        // Held back, so what the store holds before the answer can be read.
        nlohmann::json fault{{"path", "/users/*"}, {"method", "POST"}, {"delayMs", 300}, {"times", 2}};
        // Without a status the fault only delays the answer. It covers two requests because the
        // single deletions send one for each of the two rides.
        if (c.refusal) {
            fault["status"] = *c.refusal;
        }
        // The deletion of several sends one request and leaves one use of its fault over, which
        // must not reach the next case.
        service().clearFaults();
        service().addFault(fault);
        std::optional<std::optional<UseCaseError>> told;
        std::vector<VexloContainer::Date> deletedActivities;
        // The use cases report only while they live.
        const auto several = m_container->getDeleteActivitiesUseCase();
        const auto single = m_container->getDeleteActivityUseCase();
        // Holds the subscriptions until the end of the case; the single deletions need two at a
        // time.
        std::vector<Reactive::AnyCancellable> runs;
        if (c.several) {
            runs.push_back(several->execute(ridesOf({held, local}), RegisterReferences::history,
                                            [&](const auto& error) { told = error; }));
        } else {
            // The two runs report to different screens, so the outcome of the held ride can be
            // read without that of the local one overwriting it.
            runs.push_back(single->execute(rideOf(held), RegisterReferences::detailActivity, deletedActivities, {}));
            runs.push_back(single->execute(rideOf(local), RegisterReferences::listOfClass, deletedActivities, {}));
        }
        EXPECT_TRUE(inStore(heldUuid)) << "kept while the service has not answered";
        m_store.scheduler.advance(1s);
        m_store.runMainLoop();
        EXPECT_FALSE(inStore(localUuid)) << "a ride only on this computer goes at once";
        // For a single deletion `deleted` alone does not end the wait: the held ride must also
        // have left the store. A failure ends it at once, with the ride still there.
        const auto ended = [&] {
            if (c.several) {
                return told.has_value();
            }
            const auto k = kind(RegisterReferences::detailActivity);
            return k == Kind::failure || (k == Kind::deleted && !inStore(heldUuid));
        };
        ASSERT_TRUE(pumpUntil(ended));
        // The held ride remains exactly when the service refused: kept after 503 or 500, gone
        // after a yes.
        EXPECT_EQ(inStore(heldUuid), c.refusal.has_value());
        EXPECT_FALSE(inStore(localUuid));
        if (c.several) {
            EXPECT_EQ(told->has_value(), c.refusal.has_value()) << "the run's own outcome";
        }
    }
}

// A row kept on screen after the start-up removed its uploaded ride from the store: the
// deletion names that ride at the service by its identifier and touches no record, a ride stored
// after the removal (only on this computer) included.
TEST_F(ActivityDeletionTest, ARideTheStoreLetGoIsDeletedAtTheServiceAndNoOtherRecordIsTouched)
{
    struct Case {
        const char* name;
        bool several;
    };
    std::int64_t start = 1'766'300'000;
    for (const auto& c : {Case{"from the history", true}, Case{"from its detail", false}}) {
        SCOPED_TRACE(c.name);
        service().clearRecorded();
        // The identity is taken while the record exists. The address makes the ride count as
        // uploaded, so the removal on the next line takes it, and the test goes on with the
        // identity alone.
        const auto kept = rideOf(shownRide(start += 100, "https://api.vexlo.test/kept.json"));
        ASSERT_TRUE(m_store.container->removeActivitiesUploaded(storeUuid(kRiderUuid)));
        settleStore();
        const auto later = shownRide(start += 100);
        const auto laterUuid = ActivityValues::activityUuid(later);
        std::optional<std::optional<UseCaseError>> told;
        const auto tell = [&](const auto& error) { told = error; };
        std::vector<VexloContainer::Date> deletedActivities;
        const auto several = m_container->getDeleteActivitiesUseCase();
        const auto single = m_container->getDeleteActivityUseCase();
        auto run = c.several ? several->execute({kept}, RegisterReferences::history, tell)
                             : single->execute(kept, RegisterReferences::detailActivity, deletedActivities, tell);
        ASSERT_TRUE(pumpUntil([&] { return told.has_value(); }));
        // The callback may come before the last work on the store is done; a wrongly removed later
        // ride has time to disappear before it is looked up.
        m_store.scheduler.advance(1s);
        settleStore();
        EXPECT_FALSE(told->has_value()) << "the service accepted the deletion";
        const auto requests = bulkDeletes();
        ASSERT_EQ(requests.size(), 1U) << requests.dump();
        // The service is sent each identifier in both letter cases.
        std::set<std::string> named;
        for (const auto& uuid : requests[0]["uuids"]) {
            auto text = uuid.get<std::string>();
            // Lower-casing folds the two spellings of an identifier into one entry of the set. The
            // parameter is `unsigned char` because `tolower` is undefined for negative values
            // other than `EOF`.
            std::ranges::transform(text, text.begin(), [](unsigned char c) { return std::tolower(c); });
            named.insert(text);
        }
        EXPECT_EQ(named, std::set<std::string>{Foundation::Uuid(kept.activityUuid->bytes()).lowercasedString()})
            << "the service is named the kept ride";
        EXPECT_TRUE(inStore(laterUuid)) << "the ride stored after the removal stays";
    }
}

} // namespace
