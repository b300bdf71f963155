/*
 * Drives the analytics module end to end: a test calls the manager, the virtual scheduler runs the
 * queued work, a real HTTP session posts the batches to the local service, and the test reads back
 * what that service recorded. Two clocks are in play: flush interval, back-off and timed events
 * follow the scheduler, which moves only when a test advances it, while answers and request
 * timeouts take real time. A test therefore calls or advances first, then pumps until no request
 * is out, and only then reads the requests. Faults set on the service beforehand decide how it
 * answers.
 */
#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Analytics/EventAnalytics.h"
#include "Analytics/ManagerAnalytics.h"
#include "Analytics/ManagerAnalyticsService.h"
#include "Analytics/ProfileAnalytics.h"
#include "TestSupport/LocalService.h"
#include "VexloHttpFetcher/URLSession.h"
#include "support/AnalyticsFixture.h"

namespace VexloAnalytics {
namespace {

using nlohmann::json;
using TestSupport::LocalService;

/// The module over our client against the local service's analytics sink, on virtual time.
class AnalyticsSinkTest : public ::testing::Test {
protected:
    // The local service is one shared instance, so a fault or a request left by an earlier test
    // would change the answers this test gets and shift the request indices and counts it reads.
    void SetUp() override
    {
        service().clearFaults();
        service().clearRecorded();
    }
    // A test that stops at a failed assertion can leave a fault unspent, so faults are cleared on
    // the way out as well.
    void TearDown() override { service().clearFaults(); }

    static LocalService& service() { return LocalService::shared(); }

    std::unique_ptr<AnalyticsInstance> makeInstance(UsageAnalyticsClient::Settings settings = {})
    {
        AnalyticsConfiguration configuration;
        // In-memory defaults keep whatever the module stores there from reaching the next
        // instance.
        configuration.defaults = Foundation::UserDefaults::makeInMemory();
        configuration.deployment = testing::deployment(testing::testToken, service().baseUrl());
        configuration.environment = VexloDomain::EndPoints::localhost;
        configuration.fetcher = fetcher;
        // The configuration takes the address of the fixture's scheduler, so an instance must be
        // gone before the fixture is. Tests hold it in a local variable, which ends in time.
        configuration.target = &scheduler;
        // The wall clock stands still, even when the scheduler advances, so the "time" entry of an
        // event can be compared with an exact number.
        configuration.wallClock = [] { return Foundation::Date(std::chrono::milliseconds(1'781'000'000'000)); };
        configuration.client = settings;
        return std::make_unique<AnalyticsInstance>(std::move(configuration));
    }

    /// The recorded requests to `path`, oldest first.
    static std::vector<json> requestsTo(const std::string& path)
    {
        std::vector<json> found;
        for (const auto& request : service().recorded()) {
            if (request.at("path") == path) {
                found.push_back(request);
            }
        }
        return found;
    }
    // The service hands the request body over as a string inside its own JSON, so it is parsed
    // separately. A body that is not JSON throws here and fails the test.
    static json bodyOf(const json& request) { return json::parse(request.at("body").get<std::string>()); }

    /// Runs the virtual queue until no request is out; answers come from the HTTP worker.
    void pumpUntilQuiet(AnalyticsInstance& instance)
    {
        // The limit is in real time because the answer comes over a real connection; virtual time
        // does not pass while this loop waits.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        do {
            // The queue has to run before isSending() is asked: a track or flush just called is
            // only queued, and the client would still report that nothing is out. The run also
            // handles an answer that has arrived, which may start the next batch, so one pump
            // covers both /track and /engage.
            scheduler.runUntilIdle();
            if (!instance.client()->isSending()) {
                return;
            }
            std::this_thread::yield();
        } while (std::chrono::steady_clock::now() < deadline);
        // FAIL() leaves only this helper, not the calling test, which goes on to its own
        // assertions with the request still open.
        FAIL() << "a request did not end";
    }

    Dispatch::VirtualTimeScheduler scheduler;
    std::shared_ptr<const VexloHttpFetcher::HTTPFetcher> fetcher = std::make_shared<VexloHttpFetcher::URLSession>();
};

TEST_F(AnalyticsSinkTest, EventsAndProfileUpdatesLeaveInBatchesOnFlushAndEveryTenSeconds)
{
    auto instance = makeInstance();
    ManagerAnalyticsService analytics(*instance);
    analytics.showDashboard();
    analytics.showPairing();
    auto manager = analytics.manager();
    manager->identify("c0c1c2c3-c4c5-c6c7-c8c9-cacbcccdcecf");
    (void)manager->setPeopleProperty("WEIGHT", 72, true);
    (void)manager->setPeopleProperty("$email", "rider@vexlo.test", true);
    (void)manager->track(TempEvent(
        "WITH_PRIVATE", AnalyticsProperties{{"PASSWORD", "secret"}, {"NOTE", "rider@vexlo.test"}, {"OK", 1}}));
    // Runs the work queued so far at the current virtual time, without moving the clock towards
    // the first flush.
    scheduler.runUntilIdle();
    EXPECT_TRUE(requestsTo("/track").empty()) << "nothing leaves before the flush interval";

    // The batch is expected at 10 s although the settings passed in hold the default interval of
    // 60 s, so this step fails if that default governs the timer.
    scheduler.advance(std::chrono::seconds(10));
    pumpUntilQuiet(*instance);

    const auto tracks = requestsTo("/track");
    ASSERT_EQ(tracks.size(), 1U) << "one batch";
    const auto events = bodyOf(tracks[0]);
    // Three events come from the calls above; the fourth, APP_RUN, is never tracked by the test
    // itself and has to be first.
    ASSERT_EQ(events.size(), 4U);
    EXPECT_EQ(events[0]["event"], "APP_RUN");
    EXPECT_EQ(events[0]["properties"]["LAST EXIT CODE"], "OK");
    EXPECT_EQ(events[1]["event"], "SHOW_DASHBOARD");
    EXPECT_EQ(events[2]["event"], "SHOW_PAIRING");
    // Comparing the whole object proves that PASSWORD, private by its key, and NOTE, private by
    // its value, were both removed while OK stayed. The insert identifier cannot be predicted, so
    // it is copied from the received event.
    EXPECT_EQ(events[3]["properties"], (json{{"OK", 1},
                                             {"VEXLO_PRODUCT", "VEXLO Dezedoz"},
                                             {"token", testing::testToken},
                                             {"distinct_id", "c0c1c2c3-c4c5-c6c7-c8c9-cacbcccdcecf"},
                                             {"time", 1'781'000'000'000},
                                             {"$insert_id", events[3]["properties"]["$insert_id"]}}));
    for (const auto& event : events) {
        EXPECT_EQ(event["properties"]["VEXLO_PRODUCT"], "VEXLO Dezedoz");
        EXPECT_EQ(event["properties"]["token"], testing::testToken);
    }
    const auto updates = bodyOf(requestsTo("/engage").at(0));
    ASSERT_EQ(updates.size(), 2U) << "the profile's own e-mail entry goes out; private event entries do not";
    EXPECT_EQ(updates[0]["$set"], (json{{"WEIGHT", 72}}));
    EXPECT_EQ(updates[1]["$set"], (json{{"$email", "rider@vexlo.test"}}));
    EXPECT_EQ(updates[0]["$distinct_id"], "c0c1c2c3-c4c5-c6c7-c8c9-cacbcccdcecf");
    EXPECT_EQ(updates[0]["$token"], testing::testToken);

    const auto sink = service().getJson("/_control/analytics", "");
    EXPECT_EQ(sink["events"].size(), 4U);
    EXPECT_EQ(sink["people"].size(), 2U);

    // A timed event carries its duration in seconds; flush() sends at once.
    analytics.showClassList();
    manager->time("RIDE");
    // Only 12.5 s have passed in total, short of a second periodic flush at 20 s, so the next
    // request can come only from the explicit flush below.
    scheduler.advance(std::chrono::milliseconds(2500));
    (void)manager->track(TempEvent("RIDE", std::nullopt));
    ThirdPartiesAnalytics(true, std::nullopt).send(*instance).flush(*instance);
    pumpUntilQuiet(*instance);
    ASSERT_EQ(requestsTo("/track").size(), 2U);
    const auto second = bodyOf(requestsTo("/track").at(1));
    ASSERT_EQ(second.size(), 3U);
    EXPECT_EQ(second[0]["event"], "SHOW_CLASS_LIST");
    EXPECT_FALSE(second[0]["properties"].contains("$duration"));
    EXPECT_EQ(second[1]["properties"]["$duration"], 2.5);
    EXPECT_EQ(second[2]["event"], "THIRD_PARTIES");
    EXPECT_EQ(second[2]["properties"]["STRAVA_ACTIVATED"], true);
}

TEST_F(AnalyticsSinkTest, AFailedBatchIsKeptAndSentAgainAfterTheBackOff)
{
    struct Case {
        const char* name;
        json fault;
    };
    // Each fault is spent after one request, so the second attempt succeeds. The time-out case
    // relies on the delay of 1500 ms being longer than the 300 ms request timeout set below; its
    // status 503 comes too late to count.
    const std::vector<Case> cases{
        {"server error", {{"path", "/track"}, {"status", 500}, {"times", 1}}},
        {"garbage answer", {{"path", "/track"}, {"malformedJson", true}, {"times", 1}}},
        {"time-out", {{"path", "/track"}, {"delayMs", 1500}, {"status", 503}, {"times", 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service().clearFaults();
        service().clearRecorded();
        service().addFault(c.fault);
        UsageAnalyticsClient::Settings settings;
        settings.requestTimeout = std::chrono::milliseconds(300);
        auto instance = makeInstance(settings);
        auto manager = instance->getInstance().value();
        for (int index = 0; index < 3; ++index) {
            (void)manager->track(TempEvent("E" + std::to_string(index), std::nullopt));
        }
        manager->flush();
        pumpUntilQuiet(*instance);

        // During the back-off neither flush() nor the periodic flush sends anything.
        for (int again = 0; again < 5; ++again) {
            manager->flush();
        }
        // One second short of the default first retry delay of 10 s, so the request count must
        // still be 1; the next step of 1 s completes the delay.
        scheduler.advance(std::chrono::seconds(9));
        pumpUntilQuiet(*instance);
        ASSERT_EQ(requestsTo("/track").size(), 1U);

        scheduler.advance(std::chrono::seconds(1));
        pumpUntilQuiet(*instance);
        const auto attempts = requestsTo("/track");
        ASSERT_EQ(attempts.size(), 2U);
        EXPECT_EQ(bodyOf(attempts[0]), bodyOf(attempts[1])) << "the same batch, same insert identifiers";

        // Recovered: the queue is empty, so later flushes send only what is new.
        (void)manager->track(TempEvent("NEXT", std::nullopt));
        // No clock step is needed: the accepted retry ended the back-off, so this flush sends at
        // once.
        manager->flush();
        pumpUntilQuiet(*instance);
        const auto last = bodyOf(requestsTo("/track").at(2));
        ASSERT_EQ(last.size(), 1U);
        EXPECT_EQ(last[0]["event"], "NEXT");
        scheduler.runUntilIdle();
        // The cases share one scheduler. The instance is released and the work it leaves behind is
        // run now, so that none of it runs in the middle of the next case.
        instance.reset();
        scheduler.runUntilIdle();
    }
}

// Attempts fall at 0, 10, 30 and 70 s of virtual time, with waits of 10, 20 and 40 s. The first
// three meet the fault and the fourth succeeds. At 20 s the count must still be 2, which a
// constant delay of 10 s would break.
TEST_F(AnalyticsSinkTest, BackOffGrowsWhileTheServiceStaysDown)
{
    service().addFault({{"path", "/track"}, {"status", 500}, {"times", 3}});
    auto instance = makeInstance();
    auto manager = instance->getInstance().value();
    (void)manager->track(TempEvent("E", std::nullopt));
    manager->flush();
    pumpUntilQuiet(*instance);
    scheduler.advance(std::chrono::seconds(10)); // 2nd attempt after 10 s
    pumpUntilQuiet(*instance);
    scheduler.advance(std::chrono::seconds(10)); // the 3rd waits 20 s
    pumpUntilQuiet(*instance);
    EXPECT_EQ(requestsTo("/track").size(), 2U);
    scheduler.advance(std::chrono::seconds(10));
    pumpUntilQuiet(*instance);
    scheduler.advance(std::chrono::seconds(40)); // then 40 s; the fault is spent
    pumpUntilQuiet(*instance);
    // The sink counts events it accepted, not requests, so four attempts leave a single event.
    EXPECT_EQ(service().getJson("/_control/analytics", "")["events"].size(), 1U);
}

// With room for three, the queue holds E0, E1, E2 during the back-off; E3 then pushes out E0, E4
// pushes out E1 and E5 pushes out E2. E0 goes although it was already in a failed batch, so the
// retry is built from the queue as it stands.
TEST_F(AnalyticsSinkTest, AFullQueueDropsItsOldestEvents)
{
    service().addFault({{"path", "/track"}, {"status", 500}, {"times", 1}});
    UsageAnalyticsClient::Settings settings;
    settings.maximumQueuedEvents = 3;
    auto instance = makeInstance(settings);
    auto manager = instance->getInstance().value();
    (void)manager->track(TempEvent("E0", std::nullopt));
    manager->flush();
    pumpUntilQuiet(*instance);
    for (int index = 1; index < 6; ++index) {
        (void)manager->track(TempEvent("E" + std::to_string(index), std::nullopt));
    }
    // The five events are still waiting on the scheduler at this point; they are due before the
    // retry at 10 s and so enter the queue first.
    scheduler.advance(std::chrono::seconds(10));
    pumpUntilQuiet(*instance);
    const auto delivered = bodyOf(requestsTo("/track").at(1));
    std::vector<std::string> names;
    for (const auto& event : delivered) {
        names.push_back(event["event"]);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"E3", "E4", "E5"}));
}

TEST_F(AnalyticsSinkTest, TheBackEndChecksValuesAndDrivesTheClient)
{
    auto instance = makeInstance();
    auto manager = instance->getInstance().value();
    // One value of a kind the service does not take keeps the whole event back.
    (void)manager->track(TempEvent("REFUSED", AnalyticsProperties{{"RECORD", OpaqueValue{"MediaItem"}}, {"OK", 1}}));
    (void)manager->track(TempEvent("NESTED", AnalyticsProperties{{"LIST", AnalyticsList{1, 2.5, "x", nullptr}},
                                                                 {"DEVICE", std::string("Trainer \xff")}}));
    (void)manager->createAlias("rider-alias", "rider-1");
    (void)manager->createAlias("rider-alias", "rider-1"); // the client holds it already: identify only
    (void)manager->setPeopleProperty("FIRST_RIDE", "14/03/2026", false);
    (void)manager->setPeopleProperty("BAD", OpaqueValue{"Activity"}, true);
    manager->incrementPeopleProperty("RIDES", 1.0);
    manager->reset();
    (void)manager->track(TempEvent("AFTER_RESET", std::nullopt));
    manager->flush();
    pumpUntilQuiet(*instance);

    const auto events = bodyOf(requestsTo("/track").at(0));
    // Three remain: REFUSED is absent, and the two alias calls leave a single "$create_alias".
    // Events queued before reset() are still delivered.
    ASSERT_EQ(events.size(), 3U);
    EXPECT_EQ(events[0]["event"], "NESTED");
    EXPECT_EQ(events[0]["properties"]["LIST"], (json{1, 2.5, "x", nullptr}));
    EXPECT_EQ(events[0]["properties"]["DEVICE"], "Trainer \xEF\xBF\xBD") << "bytes that are not UTF-8 are replaced";
    EXPECT_EQ(events[1]["event"], "$create_alias");
    EXPECT_EQ(events[1]["properties"]["alias"], "rider-alias");
    EXPECT_EQ(events[1]["properties"]["distinct_id"], "rider-1");
    EXPECT_EQ(events[2]["event"], "AFTER_RESET");
    EXPECT_NE(events[2]["properties"]["distinct_id"], "rider-1") << "reset forgets the rider";

    const auto updates = bodyOf(requestsTo("/engage").at(0));
    // BAD holds a value of a kind the service does not take, so only the set-once and the
    // increment remain, in call order.
    ASSERT_EQ(updates.size(), 2U);
    EXPECT_EQ(updates[0]["$set_once"], (json{{"FIRST_RIDE", "14/03/2026"}}));
    // The flush comes after reset(), yet the update carries the old identifier: it is written in
    // when the update is queued, not when it is sent.
    EXPECT_EQ(updates[0]["$distinct_id"], "rider-1");
    EXPECT_EQ(updates[1]["$add"], (json{{"RIDES", 1.0}}));
}

TEST_F(AnalyticsSinkTest, ARefusedBatchIsDroppedNotRetriedForever)
{
    service().addFault({{"path", "/track"}, {"status", 400}, {"times", 1}});
    auto instance = makeInstance();
    auto manager = instance->getInstance().value();
    (void)manager->track(TempEvent("BAD", std::nullopt));
    manager->flush();
    pumpUntilQuiet(*instance);
    (void)manager->track(TempEvent("GOOD", std::nullopt));
    // The clock is not advanced here. A status of 400 drops the batch without starting a back-off,
    // so GOOD leaves at once, and alone.
    manager->flush();
    pumpUntilQuiet(*instance);
    const auto delivered = bodyOf(requestsTo("/track").at(1));
    ASSERT_EQ(delivered.size(), 1U);
    EXPECT_EQ(delivered[0]["event"], "GOOD");
}

} // namespace
} // namespace VexloAnalytics
