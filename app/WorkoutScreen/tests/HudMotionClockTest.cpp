/*
 * Exercises HudMotionClock, which calls its listeners on shared ticks, with a virtual scheduler
 * whose pending deadlines show whether the clock is really at rest. With a tempo set it ticks at
 * that interval whether or not a listener moves; without one, a wake starts it at its own pace and
 * it stops once no listener reports movement. Listeners are Mover objects that note the time of
 * each call and answer whether they still have ticks to go.
 */
#include <chrono>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "Dispatch/VirtualTimeScheduler.h"
#include "WorkoutScreen/HudMotionClock.h"

namespace VexloWorkoutScreen {
namespace {

using namespace std::chrono_literals;

constexpr Dispatch::Duration ownPace = 16ms;

/// A listener that records when it was called and moves for as many ticks as it is told.
struct Mover {
    explicit Mover(Dispatch::VirtualTimeScheduler& scheduler) : main(scheduler) {}

    Dispatch::VirtualTimeScheduler& main;
    std::vector<Dispatch::Duration> calls;
    int ticksToGo = 0;

    bool tick()
    {
        calls.push_back(main.now() - Dispatch::TimePoint{});
        if (ticksToGo > 0) {
            --ticksToGo;
        }
        // The call that uses up the last tick already answers false, so ticksToGo = 3 means three
        // calls, not four. A Mover left at 0 still records its calls.
        return ticksToGo > 0;
    }
};

class HudMotionClockTest : public testing::Test {
protected:
    Dispatch::Duration since() const { return main.now() - Dispatch::TimePoint{}; }

    Dispatch::VirtualTimeScheduler main;
    HudMotionClock clock{main, ownPace};
};

TEST_F(HudMotionClockTest, NoTickWhenNothingMoves)
{
    Mover mover(main);
    // The returned handle has to be kept, since a listener is dropped when its handle goes.
    auto listening = clock.listen([&] { return mover.tick(); });
    main.advance(1s);
    // Stronger than an empty call list: no timer is pending at all.
    EXPECT_FALSE(main.nextDeadline().has_value());
    EXPECT_TRUE(mover.calls.empty());

    clock.wake();
    // Can be set after the wake because the wake itself calls no listener; the first call comes
    // with the next tick.
    mover.ticksToGo = 3;
    main.advance(1s);
    EXPECT_EQ(mover.calls.size(), 3U) << "at its own pace, the last on the tick it stops moving";
    EXPECT_FALSE(clock.isTicking());
    EXPECT_FALSE(main.nextDeadline().has_value());
}

TEST_F(HudMotionClockTest, ATempoCarriesEveryListenerOnTheSameTicks)
{
    const auto start = since();
    Mover dots(main);
    Mover marker(main);
    auto dotsListening = clock.listen([&] { return dots.tick(); });
    auto markerListening = clock.listen([&] { return marker.tick(); });
    clock.setTempo(33ms);
    // Stops between two steps. By 220 ms in all, ticks have come at 33, 66 and so on up to 198 ms,
    // which makes six.
    main.advance(20ms);
    clock.wake(); // a glide starts between two steps: it waits for the next one
    marker.ticksToGo = 4;
    main.advance(200ms);
    ASSERT_EQ(dots.calls.size(), 6U);
    for (std::size_t i = 0; i < dots.calls.size(); ++i) {
        EXPECT_EQ(dots.calls[i], start + 33ms * static_cast<int>(i + 1)) << "tick " << i;
    }
    EXPECT_EQ(marker.calls, dots.calls) << "every listener on every tick, none between";

    clock.setTempo(33ms);
    // The clock goes from 220 to 235 ms and passes the tick at 231 ms. Had the same tempo started
    // anew at 220 ms, the next tick would have come only at 253 ms.
    main.advance(15ms);
    EXPECT_EQ(dots.calls.size(), 7U) << "the tempo in force keeps its phase";
    clock.setTempo(50ms);
    const auto restart = since();
    // Counted from the change, ticks fall at 50 and 100 ms, which brings the seven calls to nine.
    main.advance(100ms);
    EXPECT_EQ(dots.calls.back(), restart + 100ms) << "a new tempo starts its ticks anew";
    EXPECT_EQ(dots.calls.size(), 9U);
}

TEST_F(HudMotionClockTest, WithoutATempoTheClockGoesOnAtItsOwnPaceOnlyWhileSomethingMoves)
{
    struct Case {
        const char* name;
        int markerTicks; // ticks the marker still moves when the tempo goes
        bool keepsTicking;
    };
    const std::vector<Case> cases{{"a glide under way", 5, true}, {"nothing moving", 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Dispatch::VirtualTimeScheduler scheduler;
        HudMotionClock motion(scheduler, ownPace);
        Mover marker(scheduler);
        auto listening = motion.listen([&] { return marker.tick(); });
        motion.setTempo(33ms);
        if (c.markerTicks > 0) {
            motion.wake();
            // One tick more than the case asks for, because the tick at 33 ms, with the tempo
            // still in force, uses one up.
            marker.ticksToGo = c.markerTicks + 1;
        }
        scheduler.advance(33ms);
        // A zero duration takes the tempo away.
        motion.setTempo(Dispatch::Duration::zero());
        EXPECT_EQ(motion.isTicking(), c.keepsTicking);
        const auto calls = marker.calls.size();
        // Five ticks at 16 ms need only 80 ms, so a second also shows that the clock stops by
        // itself afterwards.
        scheduler.advance(1s);
        EXPECT_EQ(marker.calls.size() - calls, static_cast<std::size_t>(c.markerTicks));
        EXPECT_FALSE(scheduler.nextDeadline().has_value());
    }
}

TEST_F(HudMotionClockTest, AListenerThatHasGoneIsNotCalled)
{
    Mover kept(main);
    Mover gone(main);
    auto keptListening = clock.listen([&] { return kept.tick(); });
    // Held in an optional so that the handle can be destroyed in the middle of the test.
    std::optional<HudMotionClock::Listening> goneListening = clock.listen([&] { return gone.tick(); });
    clock.setTempo(10ms);
    main.advance(10ms);
    goneListening.reset();
    main.advance(20ms);
    // One tick before the handle went and two after it: the remaining listener has all three, the
    // other only the first.
    EXPECT_EQ(kept.calls.size(), 3U);
    EXPECT_EQ(gone.calls.size(), 1U);
}

} // namespace
} // namespace VexloWorkoutScreen
