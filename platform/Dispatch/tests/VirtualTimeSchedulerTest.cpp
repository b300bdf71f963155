#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Dispatch/VirtualTimeScheduler.h"

using namespace std::chrono_literals;
using Dispatch::Duration;
using Dispatch::TimePoint;
using Dispatch::VirtualTimeScheduler;

namespace {

/// Records which work ran, and the virtual time it saw.
struct Log {
    std::vector<std::string> entries;
    void add(VirtualTimeScheduler& scheduler, const std::string& name)
    {
        entries.push_back(
            name + "@" +
            std::to_string(
                std::chrono::duration_cast<std::chrono::milliseconds>(scheduler.now().time_since_epoch()).count()));
    }
};

} // namespace

TEST(VirtualTimeScheduler, NothingRunsUntilDriven)
{
    VirtualTimeScheduler scheduler;
    bool ran = false;
    scheduler.schedule([&] { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_EQ(scheduler.pendingCount(), 1u);
    EXPECT_EQ(scheduler.runOneTurn(), 1u);
    EXPECT_TRUE(ran);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST(VirtualTimeScheduler, WorkScheduledDuringATurnWaitsForTheNextTurn)
{
    VirtualTimeScheduler scheduler;
    std::vector<int> order;
    scheduler.schedule([&] {
        order.push_back(1);
        scheduler.schedule([&] { order.push_back(3); });
    });
    scheduler.schedule([&] { order.push_back(2); });

    EXPECT_EQ(scheduler.runOneTurn(), 2u);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(scheduler.runOneTurn(), 1u);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(VirtualTimeScheduler, AdvanceRunsTimedWorkInDueOrderAtItsOwnTime)
{
    struct Case {
        const char* name;
        Duration advanceBy;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"before any deadline", 99ms, {"now@0"}},
        {"exactly the first deadline", 100ms, {"now@0", "a@100"}},
        {"past all deadlines", 1s, {"now@0", "a@100", "b@250", "c@250", "chained@350"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualTimeScheduler scheduler;
        Log log;
        scheduler.schedule(250ms, [&] { log.add(scheduler, "b"); });
        scheduler.schedule(100ms, [&] { log.add(scheduler, "a"); });
        scheduler.schedule(250ms, [&] {
            log.add(scheduler, "c");
            scheduler.schedule(100ms, [&] { log.add(scheduler, "chained"); });
        });
        scheduler.schedule([&] { log.add(scheduler, "now"); });
        scheduler.advance(c.advanceBy);
        EXPECT_EQ(log.entries, c.expected);
        EXPECT_EQ(scheduler.now(), TimePoint{} + c.advanceBy);
    }
}

TEST(VirtualTimeScheduler, RunUntilIdleDoesNotMoveTime)
{
    VirtualTimeScheduler scheduler;
    int ran = 0;
    scheduler.schedule([&] { scheduler.schedule([&] { ++ran; }); });
    scheduler.schedule(1ms, [&] { ++ran; });
    EXPECT_EQ(scheduler.runUntilIdle(), 2u);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(scheduler.now(), TimePoint{});
    ASSERT_TRUE(scheduler.nextDeadline().has_value());
    EXPECT_EQ(*scheduler.nextDeadline(), TimePoint{} + 1ms);
}

TEST(VirtualTimeScheduler, RepeatingTimerTicksEveryIntervalUntilCancelled)
{
    VirtualTimeScheduler scheduler;
    Log log;
    auto token = scheduler.scheduleRepeating(100ms, [&] { log.add(scheduler, "tick"); });
    scheduler.advance(350ms);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"tick@100", "tick@200", "tick@300"}));
    token.cancel();
    scheduler.advance(1s);
    EXPECT_EQ(log.entries.size(), 3u);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST(VirtualTimeScheduler, EachInstanceHasItsOwnClock)
{
    VirtualTimeScheduler first;
    VirtualTimeScheduler second(TimePoint{} + 1h);
    first.advance(5s);
    EXPECT_EQ(first.now(), TimePoint{} + 5s);
    EXPECT_EQ(second.now(), TimePoint{} + 1h);
}

TEST(VirtualTimeScheduler, RejectsARepeatingIntervalOfZero)
{
    VirtualTimeScheduler scheduler;
    EXPECT_THROW(scheduler.scheduleRepeating(0ms, [] {}), std::invalid_argument);
}

// A clock that follows this one (another library's) hears each move before the work due then,
// and what it hands over for that instant runs in the same advance, at that instant.
TEST(VirtualTimeScheduler, TimeMovedHookHearsEachMoveBeforeTheWorkDueThen)
{
    struct Case {
        const char* name;
        Duration step;
        Duration advanceBy;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {"unbounded: one move per deadline and the end",
         Duration::zero(),
         250ms,
         {"moved@100", "work@100", "handed@100", "moved@250"}},
        {"bounded steps: the clock moves 100 ms at most",
         100ms,
         250ms,
         {"moved@100", "work@100", "handed@100", "moved@200", "moved@250"}},
        {"a step above the whole advance changes nothing",
         1s,
         250ms,
         {"moved@100", "work@100", "handed@100", "moved@250"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualTimeScheduler scheduler;
        Log log;
        scheduler.schedule(100ms, [&] { log.add(scheduler, "work"); });
        scheduler.setTimeMoved(
            [&](TimePoint time) {
                EXPECT_EQ(time, scheduler.now());
                log.add(scheduler, "moved");
                if (time == TimePoint{100ms}) {
                    scheduler.schedule([&] { log.add(scheduler, "handed"); });
                }
            },
            c.step);
        scheduler.advance(c.advanceBy);
        EXPECT_EQ(log.entries, c.expected);

        // Removed: time moves unheard.
        scheduler.setTimeMoved({});
        scheduler.advance(100ms);
        EXPECT_EQ(log.entries.size(), c.expected.size());
        EXPECT_EQ(scheduler.now(), TimePoint{350ms});
    }
}
