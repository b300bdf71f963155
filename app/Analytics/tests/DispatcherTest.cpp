/*
 * Checks how the manager hands its operations to the back ends. A call on the manager only queues
 * work; the back ends see it when the fixture's scheduler runs, so the tests make their calls, run
 * the scheduler until idle and then compare what the recording back end noted. Between the two the
 * manager keeps super properties to itself and merges them into events, turns away some input at
 * once with an error, and passes each remaining operation to the back ends in the order they were
 * added.
 */
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Analytics/EventAnalytics.h"
#include "Analytics/ManagerAnalytics.h"
#include "support/AnalyticsFixture.h"

namespace VexloAnalytics {
namespace {

using testing::AnalyticsFixture;
using testing::RecordingAnalytics;

// One operation of each kind goes through the same queue, so a kind that took a shorter way to the
// back end would show up in the wrong place in the list.
TEST(DispatcherTest, OperationsReachTheBackEndsInCallOrder)
{
    AnalyticsFixture fixture;
    auto manager = fixture.managerWithRecorder();
    manager->clearTimedEvents();
    (void)manager->track(TempEvent("SHOW_A", std::nullopt));
    manager->time("SHOW_A");
    manager->identify("rider");
    (void)manager->setPeopleProperty("AGE", 40, true);
    manager->incrementPeopleProperty("RIDES", 1.0);
    manager->reset();
    manager->flush();
    fixture.scheduler.runUntilIdle();

    EXPECT_EQ(fixture.recorder->calls(),
              (std::vector<std::string>{"clearTimedEvents", "track:SHOW_A", "time:SHOW_A", "identify:rider", "set:AGE",
                                        "increment:RIDES", "reset", "flush"}));
}

// The order between the two threads is left open; only the order within one caller's own calls is
// checked, which is why the result is searched by name and not compared as a whole.
TEST(DispatcherTest, InterleavedCallersKeepTheirOwnOrder)
{
    AnalyticsFixture fixture;
    auto manager = fixture.managerWithRecorder();
    constexpr int count = 200;
    const auto caller = [&manager](const std::string& name) {
        for (int index = 0; index < count; ++index) {
            manager->clearTimedEvents();
            (void)manager->track(TempEvent(name + std::to_string(index), std::nullopt));
            manager->time(name + std::to_string(index));
        }
    };
    // Both threads use the same manager through the captured reference. The join comes before the
    // scheduler runs, so the full set of calls is queued by then and the reference stays valid.
    std::thread other(caller, "B");
    caller("A");
    other.join();
    fixture.scheduler.runUntilIdle();

    const auto calls = fixture.recorder->calls();
    // Three operations, two callers and 200 rounds make 1200 calls, so none was lost or doubled.
    ASSERT_EQ(calls.size(), 3U * 2U * count);
    for (const std::string name : {"A", "B"}) {
        int next = 0;
        for (std::size_t index = 0; index < calls.size(); ++index) {
            // `next` moves on only when the expected number turns up. If A1 came before A0, it
            // would be passed over while A0 is awaited, `next` would stop at 1 and the final
            // comparison with 200 would fail.
            if (calls[index] == "track:" + name + std::to_string(next)) {
                // Each caller's track is followed, among its own calls, by its time of the same name.
                const auto time = std::find(calls.begin() + static_cast<long>(index), calls.end(),
                                            "time:" + name + std::to_string(next));
                ASSERT_NE(time, calls.end());
                ++next;
            }
        }
        EXPECT_EQ(next, count) << name;
    }
}

// The value registered as a super property replaces the event's own: OWN brings A = "y" but goes
// out with A = "x", and gains B while keeping C. Once the super properties are cleared, the
// event's own "y" goes through again.
TEST(DispatcherTest, SuperPropertiesJoinEveryTrackedEventAndWin)
{
    AnalyticsFixture fixture;
    auto manager = fixture.managerWithRecorder();
    (void)manager->track(TempEvent("BARE", std::nullopt));
    (void)manager->registerSuperProperties({{"A", "x"}, {"B", 2}});
    (void)manager->track(TempEvent("OWN", AnalyticsProperties{{"A", "y"}, {"C", true}}));
    manager->unregisterSuperProperty("B");
    // Removing a name that was never registered must change nothing, so the next event still
    // carries A.
    manager->unregisterSuperProperty("NEVER_REGISTERED");
    (void)manager->track(TempEvent("AFTER_UNREGISTER", std::nullopt));
    (void)manager->clearSuperProperties();
    (void)manager->track(TempEvent("AFTER_CLEAR", AnalyticsProperties{{"A", "y"}}));
    fixture.scheduler.runUntilIdle();

    const auto tracked = fixture.recorder->tracked();
    ASSERT_EQ(tracked.size(), 4U);
    EXPECT_EQ(tracked[0].properties, AnalyticsProperties{}); // present and empty, not absent
    EXPECT_EQ(tracked[1].properties, (AnalyticsProperties{{"A", "x"}, {"B", 2}, {"C", true}}));
    EXPECT_EQ(tracked[2].properties, (AnalyticsProperties{{"A", "x"}}));
    EXPECT_EQ(tracked[3].properties, (AnalyticsProperties{{"A", "y"}}));
    // The merge happens before an event is handed on, so registering, removing and clearing must
    // leave no call of their own at the back end.
    for (const auto& call : fixture.recorder->calls()) {
        EXPECT_TRUE(call.starts_with("track:")) << "super properties never reach a back end: " << call;
    }
}

TEST(DispatcherTest, CurrentSuperPropertiesAreReadOnTheExecutor)
{
    AnalyticsFixture fixture;
    auto manager = fixture.managerWithRecorder();
    (void)manager->registerSuperProperties({{"VEXLO_PRODUCT", "VEXLO Dezedoz"}});
    std::optional<AnalyticsProperties> seen;
    // The callback writes to a local variable by reference, so the scheduler has to run before
    // this scope ends. It sees the registration above because that was queued first.
    manager->currentSuperProperties([&seen](const AnalyticsProperties& properties) { seen = properties; });
    EXPECT_FALSE(seen);
    fixture.scheduler.runUntilIdle();
    EXPECT_EQ(seen, (AnalyticsProperties{{"VEXLO_PRODUCT", "VEXLO Dezedoz"}}));
}

// An empty alias is refused at once with an error, while an empty distinct identifier is passed on
// as it is. An event without a name reports success but never reaches the back end, so the alias
// is the only call recorded.
TEST(DispatcherTest, AliasesAndNamelessEvents)
{
    AnalyticsFixture fixture;
    auto manager = fixture.managerWithRecorder();
    EXPECT_EQ(manager->createAlias("", "id"), std::unexpected(ErrorManagerAnalytics::emptyAlias));
    EXPECT_TRUE(manager->createAlias("alias", ""));
    EXPECT_TRUE(manager->track(TempEvent("", AnalyticsProperties{{"A", 1}})));
    fixture.scheduler.runUntilIdle();
    EXPECT_EQ(fixture.recorder->calls(), std::vector<std::string>{"createAlias:alias:"});
}

TEST(DispatcherTest, AFailingBackEndDoesNotStopTheNext)
{
    AnalyticsFixture fixture;
    auto manager = fixture.instance->getInstance().value();
    auto failing = std::make_shared<RecordingAnalytics>();
    failing->failing = true;
    // The failing back end is added first, so its errors come before the recorder's turn; added
    // second, it could not show whether a failure stops the ones after it.
    manager->add(failing);
    manager->add(fixture.recorder);
    (void)manager->track(TempEvent("E", std::nullopt));
    (void)manager->setPeopleProperty("P", "v", false);
    (void)manager->createAlias("a", "b");
    fixture.scheduler.runUntilIdle();
    EXPECT_EQ(failing->calls(), (std::vector<std::string>{"track:E", "setOnce:P", "createAlias:a:b"}));
    EXPECT_EQ(fixture.recorder->calls(), failing->calls());
}

// The scheduler has not run when the recorder is added, so BEFORE is still waiting. The recorder
// must miss it all the same, which holds only if adding takes its place in the queue like the
// other operations.
TEST(DispatcherTest, ABackEndReceivesEveryOperationCalledAfterItWasAdded)
{
    AnalyticsFixture fixture;
    auto manager = fixture.instance->getInstance().value();
    (void)manager->track(TempEvent("BEFORE", std::nullopt));
    manager->add(fixture.recorder);
    (void)manager->track(TempEvent("AFTER", std::nullopt));
    fixture.scheduler.runUntilIdle();
    EXPECT_EQ(fixture.recorder->calls(), std::vector<std::string>{"track:AFTER"});
}

TEST(DispatcherTest, ErrorEventCarriesTheDescription)
{
    AnalyticsFixture fixture;
    auto manager = fixture.managerWithRecorder();
    manager->track(std::string("disk full"));
    fixture.scheduler.runUntilIdle();
    const auto tracked = fixture.recorder->tracked();
    ASSERT_EQ(tracked.size(), 1U);
    EXPECT_EQ(tracked[0].name, "error");
    EXPECT_EQ(tracked[0].properties, (AnalyticsProperties{{"description", "disk full"}}));
}

// A profile property whose amount and overwrite flag the test changes between calls, so one object
// covers set, set-once and increment.
struct Rides final : PeopleAnalytics {
    AnalyticsValue amount;
    bool replace = true;
    [[nodiscard]] std::string propertyName() const override { return "RIDES"; }
    [[nodiscard]] AnalyticsValue value() const override { return amount; }
    [[nodiscard]] bool overwrite() const override { return replace; }
};

TEST(DispatcherTest, PeoplePropertiesSetAndIncrement)
{
    AnalyticsFixture fixture;
    fixture.managerWithRecorder();
    Rides rides;
    rides.amount = 2.0;
    EXPECT_TRUE(rides.setProperty(*fixture.instance));
    rides.replace = false;
    EXPECT_TRUE(rides.setProperty(*fixture.instance));
    // The overwrite flag is still false here; it chooses between set and set-once but has no say
    // in an increment.
    EXPECT_TRUE(rides.incrementProperty(*fixture.instance));
    rides.amount = 2; // an integer is no amount to add
    // The refusal is returned to the caller and nothing is queued, so the list below holds three
    // calls and not four.
    EXPECT_EQ(rides.incrementProperty(*fixture.instance), std::unexpected(ErrorManagerAnalytics::propertieInvalid));
    fixture.scheduler.runUntilIdle();
    EXPECT_EQ(fixture.recorder->calls(), (std::vector<std::string>{"set:RIDES", "setOnce:RIDES", "increment:RIDES"}));

    // A fixture made without a token has no manager to offer, and the same property reports that
    // as an error.
    AnalyticsFixture off(std::nullopt);
    EXPECT_EQ(rides.setProperty(*off.instance), std::unexpected(ErrorManagerAnalytics::mixpanelTokenNotFound));
}

} // namespace
} // namespace VexloAnalytics
