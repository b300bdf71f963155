/*
 * Exercises the start of analytics from outside, driving the manager and the service through an
 * AnalyticsFixture. Events go from the service through the manager to a recorder added as a
 * further back end, and the fixture's scheduler is run until idle before the recorder is read.
 * Constructing a ManagerAnalyticsService already performs the setup that tracks APP_RUN, so tests
 * that use one find that event ahead of their own. Settings outlive a fixture when the test holds
 * the shared pointer, which lets successive fixtures stand for successive runs.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Analytics/EventAnalytics.h"
#include "Analytics/ManagerAnalytics.h"
#include "Analytics/ManagerAnalyticsService.h"
#include "Analytics/ProfileAnalytics.h"
#include "Domain/VexloUserDefaults.h"
#include "support/AnalyticsFixture.h"
#include "support/LogCapture.h"

namespace VexloAnalytics {
namespace {

using testing::AnalyticsFixture;
using testing::LogCapture;

std::string storedToken(const Foundation::UserDefaults& defaults)
{
    return defaults.string("TokenMixPanel").value_or("<none>");
}

TEST(StartUpTest, WithoutAProjectTokenAnalyticsAreOffAndTheProgramRunsOn)
{
    struct Case {
        const char* name;
        std::optional<std::string> token;
        std::optional<std::string> serviceUrl;
        ErrorManagerAnalytics error;
    };
    const std::vector<Case> cases{
        {"no token", std::nullopt, testing::unusedServiceUrl, ErrorManagerAnalytics::mixpanelTokenNotFound},
        {"empty token", "", testing::unusedServiceUrl, ErrorManagerAnalytics::mixpanelTokenNotFound},
        {"no service address", testing::testToken, std::nullopt, ErrorManagerAnalytics::serviceAddressNotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets fresh settings, filled before the fixture exists, so that a start which
        // fell back to a stored token would find one and be caught.
        auto defaults = Foundation::UserDefaults::makeInMemory();
        (void)defaults->set("TokenMixPanel", std::string("stale-token-of-an-earlier-deployment"));
        AnalyticsFixture fixture(c.token, c.serviceUrl, defaults);
        // Counting begins here, before the service is built, because its constructor causes the
        // one setup() error expected below.
        const LogCapture log;

        ManagerAnalyticsService service(*fixture.instance);
        EXPECT_EQ(service.manager(), nullptr);
        EXPECT_EQ(log.errors("setup()"), 1);
        // The setup() error is already in this baseline, so an equal count afterwards means the
        // three calls added nothing.
        const auto errorsAtStart = log.errors();
        service.showPairing();
        service.registerSuperproperty({{"A", 1}});
        service.clearTimedEvents();
        EXPECT_EQ(log.errors(), errorsAtStart) << "a service without module does nothing and logs nothing";

        const auto alert = ProfileAnalytics::deleteAccountShowAlert();
        const auto& event = alert.send(*fixture.instance);
        EXPECT_EQ(&event, &alert) << "send() returns the event itself";
        // Errors are counted by function name, so the earlier setup() error does not disturb this
        // count, nor does this one disturb those of flush() and clearTimedEvents().
        EXPECT_EQ(log.errors("send()"), 1);
        event.flush(*fixture.instance);
        EXPECT_EQ(log.errors("flush()"), 1);
        ManagerAnalytics::clearTimedEvents(*fixture.instance);
        EXPECT_EQ(log.errors("clearTimedEvents()"), 1);

        // Asks whether the optional is engaged, not what it holds: of the three cases, just "no
        // token" enters here.
        if (!c.token) {
            EXPECT_EQ(storedToken(*defaults), "<none>") << "a token the deployment no longer has is not used";
        }
        // The failure stays for the run, even once a token is written.
        (void)defaults->set("TokenMixPanel", std::string(testing::testToken));
        EXPECT_EQ(fixture.instance->getInstance(), std::unexpected(c.error));
    }
}

TEST(StartUpTest, TheDeploymentTokenIsStoredWhereTheBackEndReadsIt)
{
    AnalyticsFixture fixture;
    // Stops the test on failure, since value() further down throws when there is no manager.
    ASSERT_TRUE(fixture.instance->getInstance());
    EXPECT_EQ(storedToken(*fixture.defaults), testing::testToken);
    EXPECT_EQ(fixture.instance->getInstance().value(), fixture.instance->getInstance().value()) << "made once";
}

TEST(StartUpTest, SetupRegistersTheProductAndReportsTheRun)
{
    AnalyticsFixture fixture;
    // The recorder has to join before setup(), or it would miss the APP_RUN event that setup()
    // sends.
    fixture.managerWithRecorder();
    ManagerAnalytics::setup(*fixture.instance);
    (void)fixture.instance->getInstance().value()->track(
        TempEvent("LATER", AnalyticsProperties{{"VEXLO_PRODUCT", "own"}}));
    fixture.scheduler.runUntilIdle();

    const auto tracked = fixture.recorder->tracked();
    ASSERT_EQ(tracked.size(), 2U);
    EXPECT_EQ(tracked[0].name, "APP_RUN");
    // The settings are new and hold no marker from an earlier run, which is reported as "OK".
    EXPECT_EQ(tracked[0].properties,
              (AnalyticsProperties{{"LAST EXIT CODE", "OK"}, {"VEXLO_PRODUCT", "VEXLO Dezedoz"}}));
    // The event was sent with "own" as its product; the registered super property replaces that
    // value.
    EXPECT_EQ(tracked[1].properties, (AnalyticsProperties{{"VEXLO_PRODUCT", "VEXLO Dezedoz"}}));
}

/// Each run is a new analytics instance over the same settings, as a new process would be.
std::string appRunExitCode(const std::shared_ptr<Foundation::UserDefaults>& defaults, bool cleanExit)
{
    // The fixture ends with this function while the caller keeps the settings, so the marker
    // written here is what the next call reports.
    AnalyticsFixture run(std::string(testing::testToken), std::string(testing::unusedServiceUrl), defaults);
    run.managerWithRecorder();
    ManagerAnalytics::setup(*run.instance);
    // setup() has by now overwritten the stored marker with "CRASH", yet the APP_RUN event carries
    // the value found before that. Without a clean exit the marker simply stays.
    EXPECT_EQ(VexloDomain::VexloUserDefaults::lastExitCode(*defaults), "CRASH") << "marked while the run lasts";
    run.scheduler.runUntilIdle();
    if (cleanExit) {
        ManagerAnalytics::markCleanExit(*run.instance);
    }
    const auto tracked = run.recorder->tracked();
    // Returning a text in place of reading an absent event or absent properties lets the caller's
    // comparison fail with a readable message.
    if (tracked.empty() || !tracked[0].properties) {
        return "<no APP_RUN>";
    }
    const auto* code = tracked[0].properties->at("LAST EXIT CODE").as<std::string>();
    return code ? *code : "<not text>";
}

// Follows the marker through three runs: the first reports "OK" and leaves "CRASH"; the second
// reports "CRASH" and, by its clean exit, leaves "OK"; the third reports that "OK". Each run thus
// tells how the one before it ended.
TEST(StartUpTest, ACrashIsReportedOnlyAfterACrash)
{
    auto defaults = Foundation::UserDefaults::makeInMemory();
    EXPECT_EQ(appRunExitCode(defaults, false), "OK") << "first run after installation";
    EXPECT_EQ(appRunExitCode(defaults, true), "CRASH") << "the first run ended without a clean exit";
    EXPECT_EQ(appRunExitCode(defaults, true), "OK") << "the second run quit normally";
    EXPECT_EQ(VexloDomain::VexloUserDefaults::lastExitCode(*defaults), "OK");
}

TEST(StartUpTest, RunsWithoutAnalyticsStillKeepTheExitMarker)
{
    auto defaults = Foundation::UserDefaults::makeInMemory();
    {
        // The inner scope ends this run before the next begins. It has no manager to report to,
        // but setup() still writes the marker, which the later run with analytics then picks up.
        AnalyticsFixture off(std::nullopt, std::nullopt, defaults);
        ManagerAnalytics::setup(*off.instance);
    }
    EXPECT_EQ(VexloDomain::VexloUserDefaults::lastExitCode(*defaults), "CRASH");
    EXPECT_EQ(appRunExitCode(defaults, true), "CRASH");
}

TEST(StartUpTest, ScreenViewsClearTrackAndTime)
{
    AnalyticsFixture fixture;
    fixture.managerWithRecorder();
    ManagerAnalyticsService service(*fixture.instance);
    ASSERT_NE(service.manager(), nullptr);
    // Lets the work of starting up finish first, so that the calls recorded from index `before` on
    // belong to the views alone.
    fixture.scheduler.runUntilIdle();
    const auto before = fixture.recorder->calls().size();

    service.showPairing();
    service.show("");
    service.showClassDetails(
        ManagerAnalyticsService::context(ManagerAnalyticsService::Constants::ClassDetails::classList));
    fixture.scheduler.runUntilIdle();

    const auto calls = fixture.recorder->calls();
    // The order matters: old timers are cleared first, and timing of a view starts after it has
    // been tracked.
    EXPECT_EQ(std::vector<std::string>(calls.begin() + static_cast<long>(before), calls.end()),
              (std::vector<std::string>{"clearTimedEvents", "track:SHOW_PAIRING", "time:SHOW_PAIRING",
                                        "clearTimedEvents", "track:SHOW_", "time:SHOW_", "clearTimedEvents",
                                        "track:SHOW_CLASS_DETAILS", "time:SHOW_CLASS_DETAILS"}));
    const auto tracked = fixture.recorder->tracked();
    ASSERT_EQ(tracked.size(), 4U); // APP_RUN and the three views
    EXPECT_EQ(tracked[1].properties, (AnalyticsProperties{{"VEXLO_PRODUCT", "VEXLO Dezedoz"}}));
    EXPECT_EQ(tracked[3].properties,
              (AnalyticsProperties{{"CONTEXT", "CLASS_LIST"}, {"VEXLO_PRODUCT", "VEXLO Dezedoz"}}));
}

TEST(StartUpTest, DeviceSuperPropertiesComeAndGo)
{
    AnalyticsFixture fixture;
    fixture.managerWithRecorder();
    ManagerAnalyticsService service(*fixture.instance);
    service.registerSuperproperty({{"TRAINER_NAME", "Trainer FTMS"}});
    service.showDashboard();
    service.unregisterSuperproperty("TRAINER_NAME");
    // Removing a name that was never registered must leave the other super properties as they are;
    // the last check confirms it for the product.
    service.unregisterSuperproperty("NEVER_REGISTERED");
    service.showDashboard();
    fixture.scheduler.runUntilIdle();
    const auto tracked = fixture.recorder->tracked();
    // APP_RUN comes first, then the dashboard view with the trainer name and the one after its
    // removal.
    ASSERT_EQ(tracked.size(), 3U);
    EXPECT_EQ(tracked[1].properties->count("TRAINER_NAME"), 1U);
    EXPECT_EQ(tracked[2].properties->count("TRAINER_NAME"), 0U);
    EXPECT_EQ(tracked[2].properties->count("VEXLO_PRODUCT"), 1U);
}

} // namespace
} // namespace VexloAnalytics
