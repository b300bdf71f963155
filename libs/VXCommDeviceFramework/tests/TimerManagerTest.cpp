/*
 * Checks a timer manager that runs actions on its own loop thread in order of their deadlines.
 * Most tests use a virtual clock: they add timers, advance the time, drain the loop until
 * everything due has run, and only then look at the results. Since actions run on another thread,
 * what they share with the test is guarded by a mutex, an atomic or a promise. The last tests
 * cover destruction, shutdown and the real clock.
 */
#include <atomic>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TimerManager.h"
#include "support/Waiting.h"
#include <VXCommDeviceFramework/VirtualClock.h>

using namespace VXCommDeviceFramework;
using namespace std::chrono_literals;

namespace {

class TimerManagerTest : public ::testing::Test {
protected:
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    TimerManager timers{clock};
    std::mutex mutex;
    std::vector<std::string> fired;

    // Makes an action that notes its name when it runs. The name is captured by value, because the
    // action runs after this call has returned.
    TimerManager::Action record(std::string name)
    {
        return [this, name] {
            std::lock_guard guard(mutex);
            fired.push_back(name);
        };
    }
    std::vector<std::string> firedSoFar()
    {
        std::lock_guard guard(mutex);
        return fired;
    }
    void advanceAndDrain(std::chrono::milliseconds step)
    {
        // Advancing only makes timers due; they run on the loop thread. Without the drain a check
        // could look before they have run.
        clock->advance(step);
        ASSERT_TRUE(test::drain(timers));
    }
};

struct OrderCase {
    const char* name;
    std::vector<std::pair<std::string, int>> timers; // name, delay ms
    std::vector<std::string> expected;
    // GoogleTest finds this friend by argument lookup and prints the case's name in place of its
    // raw bytes.
    friend void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }
};

class TimerOrderTest : public TimerManagerTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(TimerOrderTest, FiresInDeadlineOrderAndEqualDeadlinesAllRun)
{
    for (const auto& [name, delay] : GetParam().timers) {
        // Virtual time stands still between these calls, so two delays of 30 give exactly the same
        // deadline and the order of adding has to decide.
        timers.addTimer(std::chrono::milliseconds{delay}, record(name));
    }
    advanceAndDrain(1000ms);
    EXPECT_EQ(firedSoFar(), GetParam().expected);
    EXPECT_EQ(timers.size(), 0U);
}

// The names become part of the test names, so they may hold only letters, digits and underscores
// and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimerOrderTest,
    ::testing::Values(OrderCase{"LaterFirst", {{"100", 100}, {"50", 50}}, {"50", "100"}},
                      OrderCase{"ZeroDelay", {{"zero", 0}}, {"zero"}},
                      OrderCase{"EqualDeadlinesInAddOrder", {{"a", 30}, {"b", 30}, {"c", 10}}, {"c", "a", "b"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TimerManagerTest, EqualDeadlineFormKeepsBothActions)
{
    const auto deadline = clock->now() + 20ms;
    const TimerId first = timers.addTimer(deadline, record("first"));
    const TimerId second = timers.addTimer(deadline, record("second"));
    // Ids must differ even when the deadlines are equal. If the deadline alone were the identity,
    // deleting one timer would hit the other or the second would replace the first.
    EXPECT_NE(first, second);
    EXPECT_EQ(first.deadline, second.deadline);
    advanceAndDrain(20ms);
    EXPECT_EQ(firedSoFar(), (std::vector<std::string>{"first", "second"}));
}

TEST_F(TimerManagerTest, NothingFiresBeforeItsDeadline)
{
    timers.addTimer(50ms, record("late"));
    advanceAndDrain(49ms);
    EXPECT_TRUE(firedSoFar().empty());
    // The step reaches exactly 50 ms, so a timer is due at its deadline and not only after it.
    advanceAndDrain(1ms);
    EXPECT_EQ(firedSoFar(), std::vector<std::string>{"late"});
}

TEST_F(TimerManagerTest, DeleteBeforeDeadlinePreventsAndAfterDoesNothing)
{
    const TimerId cancelled = timers.addTimer(100ms, record("cancelled"));
    const TimerId kept = timers.addTimer(10ms, record("kept"));
    timers.deleteTimer(cancelled);
    advanceAndDrain(200ms);
    timers.deleteTimer(kept); // already fired
    // A default id belongs to no timer and must be ignored.
    timers.deleteTimer(TimerId{});
    EXPECT_EQ(firedSoFar(), std::vector<std::string>{"kept"});
}

TEST_F(TimerManagerTest, ActionAddsTimerThatFiresLater)
{
    // The child's delay counts from the moment its parent runs, at 5 ms, so it is due at 15 ms:
    // silent at 14, fired at 15.
    timers.addTimer(5ms, [this] { timers.addTimer(10ms, record("child")); });
    advanceAndDrain(5ms);
    advanceAndDrain(9ms);
    EXPECT_TRUE(firedSoFar().empty());
    advanceAndDrain(1ms);
    EXPECT_EQ(firedSoFar(), std::vector<std::string>{"child"});
}

TEST_F(TimerManagerTest, ActionCanCancelAnotherTimerOfItsOwnManager)
{
    TimerId victim;
    {
        // The id is written here and read on the loop thread, so both sides take the mutex.
        std::lock_guard guard(mutex);
        victim = timers.addTimer(50ms, record("victim"));
    }
    timers.addTimer(10ms, [this, &victim] {
        EXPECT_TRUE(timers.isLoopThread());
        TimerId id;
        {
            std::lock_guard guard(mutex);
            id = victim;
        }
        timers.deleteTimer(id);
    });
    // One jump makes both timers due together. The victim must still not run, so the loop has to
    // honour a deletion made by an earlier action in the same pass.
    advanceAndDrain(100ms);
    EXPECT_TRUE(firedSoFar().empty());
}

TEST_F(TimerManagerTest, ActionCanCancelItsOwnIdentityHarmlessly)
{
    auto self = std::make_shared<TimerId>();
    std::mutex selfMutex;
    {
        // Held until the id has been stored, so the action cannot read *self before addTimer's
        // result is in it.
        std::lock_guard guard(selfMutex);
        *self = timers.addTimer(10ms, [&, self] {
            std::lock_guard guard2(selfMutex);
            // The action deletes itself while running and then goes on using its captures, so
            // deletion must not destroy a running action.
            timers.deleteTimer(*self);
            record("ran")();
        });
    }
    advanceAndDrain(10ms);
    EXPECT_EQ(firedSoFar(), std::vector<std::string>{"ran"});
}

TEST_F(TimerManagerTest, ThrowingActionDoesNotStopTheLoop)
{
    // An exception leaving a thread's function would end the whole process, so the loop has to
    // catch it and go on to the next timer.
    timers.addTimer(1ms, [] { throw std::runtime_error("boom"); });
    timers.addTimer(2ms, record("after"));
    advanceAndDrain(5ms);
    EXPECT_EQ(firedSoFar(), std::vector<std::string>{"after"});
}

TEST(TimerManagerLifetimeTest, DestroyingRunsNoPendingTimerAndTerminatesOnce)
{
    auto clock = std::make_shared<VirtualClock>();
    std::atomic<int> ran{0};
    std::atomic<int> terminated{0};
    {
        TimerManager timers(clock);
        timers.addTimer(10ms, [&] { ++ran; });
        timers.addTimer(20ms, [&] { ++ran; });
        timers.setTerminateHandler([&] { ++terminated; });
        EXPECT_EQ(timers.size(), 2U);
    }
    // Moves past both deadlines after the manager is gone: its destructor discards pending timers
    // and calls the terminate handler exactly once.
    clock->advance(1s);
    EXPECT_EQ(ran.load(), 0);
    EXPECT_EQ(terminated.load(), 1);
}

TEST(TimerManagerLifetimeTest, RealClockFiresTooWithoutTheTestWaitingOnTime)
{
    TimerManager timers(SteadyClock::shared());
    std::promise<void> ran;
    auto done = ran.get_future();
    timers.addTimer(0ms, [&ran] { ran.set_value(); });
    // The wait ends as soon as the action runs; the bound is only reached on failure.
    EXPECT_EQ(done.wait_for(test::kEventBound), std::future_status::ready);
}

TEST(TimerManagerLifetimeTest, DrainWaitsForWhatIsDueAndNeverForAStoppedLoop)
{
    auto clock = std::make_shared<VirtualClock>();
    TimerManager timers(clock);
    std::atomic<int> ran{0};
    timers.addTimer(10ms, [&] { ++ran; });
    timers.addTimer(20ms, [&] { ++ran; });
    clock->advance(10ms);
    ASSERT_TRUE(timers.drain(test::kEventBound));
    EXPECT_EQ(ran.load(), 1) << "what is due has run, what is not has not";
    std::promise<bool> fromLoop;
    // Calls drain from the loop thread itself. Waiting there would block the very thread that has
    // to do the work, so it must return false at once.
    timers.addTimer(0ms, [&] { fromLoop.set_value(timers.drain(test::kEventBound)); });
    EXPECT_FALSE(fromLoop.get_future().get()) << "the loop cannot wait for itself";
    timers.shutdown();
    // The 20 ms timer is still not run at this point, and drain must not wait for it.
    EXPECT_TRUE(timers.drain(test::kEventBound)) << "nothing runs any more, so nothing is waited for";
}

TEST(TimerManagerLifetimeTest, ActionAddedAfterShutdownIsLetGoAtOnce)
{
    auto clock = std::make_shared<VirtualClock>();
    TimerManager timers(clock);
    timers.shutdown();
    auto held = std::make_shared<int>(0);
    const std::weak_ptr<int> watch = held;
    // Moving the pointer makes the action its only owner, so the weak pointer expires only if the
    // manager has destroyed the action.
    timers.addTimer(0ms, [held = std::move(held)] {});
    EXPECT_TRUE(watch.expired()) << "what an action that never runs holds is released, so nothing waits on it";
    EXPECT_EQ(timers.size(), 0U);
}

} // namespace
