/*
 * Tests the helpers that wait for publishers, drain a timer queue and provide temporary folders.
 * The publisher tests compare an outcome sent from another thread with values delivered at once
 * and with a publisher that stays silent. The drain test brings its own one-thread timer queue,
 * which can be held and released so that actions pile up at a known moment.
 */
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

#include "Reactive/Fail.h"
#include "Reactive/Just.h"
#include "Reactive/Never.h"
#include "Reactive/PassthroughSubject.h"
#include "TestSupport/Await.h"
#include "TestSupport/Drain.h"
#include "TestSupport/TemporaryFolder.h"

namespace TestSupport {
namespace {

// A minimal error type; its code shows that the very error sent is the one received.
struct Failure {
    int code = 0;
};

TEST(AwaitTest, WaitsForACompletionSentFromAnotherThread)
{
    // A subject replays its completion to later subscribers, so the thread may send it first.
    Reactive::PassthroughSubject<int, Failure> subject;
    // The thread sends through its own copy of the subject while the test waits on the original,
    // so the test relies on copies sharing their state.
    std::thread sender([subject] { subject.send(Reactive::Completion<Failure>::failure(Failure{3})); });
    const auto outcome = await<int, Failure>(subject);
    // Joined before the first ASSERT, which may return early: destroying a thread that is still
    // joinable ends the program.
    sender.join();
    ASSERT_TRUE(outcome.completed);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, 3);
    EXPECT_FALSE(outcome.finished);
}

TEST(AwaitTest, CollectsWhatAPublisherDeliversAtOnce)
{
    const auto just = collect<int, Reactive::Never>(Reactive::Just(4));
    EXPECT_EQ(just.values, std::vector<int>{4});
    EXPECT_TRUE(just.finished);
    EXPECT_TRUE(just.completed);

    const auto failed = collect<int, Failure>(Reactive::Fail<int, Failure>(Failure{5}));
    ASSERT_TRUE(failed.error);
    EXPECT_EQ(failed.error->code, 5);

    // Nothing is ever sent here, so collect() has to return without waiting for a completion.
    const Reactive::PassthroughSubject<int, Failure> silent;
    const auto pending = collect<int, Failure>(silent);
    EXPECT_FALSE(pending.completed);
    EXPECT_TRUE(pending.values.empty());
}

TEST(TemporaryFolderTest, IsFreshEmptyAndRemovedWithItsContents)
{
    std::filesystem::path kept;
    {
        // Both use the same prefix, so the difference between the paths must come from the rest of
        // the name.
        const TemporaryFolder first("support-test");
        const TemporaryFolder second("support-test");
        EXPECT_NE(first.path(), second.path());
        ASSERT_TRUE(std::filesystem::is_directory(first.path()));
        EXPECT_TRUE(std::filesystem::is_empty(first.path()));
        std::filesystem::create_directories(first.path() / "nested" / "deeper");
        // The path is copied out because the folder object is gone when the check runs.
        kept = first.path();
    }
    EXPECT_FALSE(std::filesystem::exists(kept));
}

/// A timed action queue of the smallest kind: one thread runs actions in deadline order.
class ThreadedTimers {
public:
    struct Clock {
        std::chrono::steady_clock::time_point now() const { return std::chrono::steady_clock::now(); }
    };

    ThreadedTimers() : m_thread([this] { run(); }) {}
    ~ThreadedTimers()
    {
        {
            const std::scoped_lock lock(m_mutex);
            // Set under the mutex, so the worker cannot miss the change between testing its
            // condition and going to sleep.
            m_stopping = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    ThreadedTimers(const ThreadedTimers&) = delete;
    ThreadedTimers& operator=(const ThreadedTimers&) = delete;

    Clock& clock() { return m_clock; }
    // Actions run in the order they were added; the time passed in is not read. The returned 0
    // does not identify a timer.
    int addTimer(std::chrono::steady_clock::time_point, std::function<void()> action)
    {
        {
            const std::scoped_lock lock(m_mutex);
            m_actions.push_back(std::move(action));
        }
        m_changed.notify_all();
        return 0;
    }
    // Holds back actions that have not started; one already running goes on to its end.
    void block(bool blocked)
    {
        {
            const std::scoped_lock lock(m_mutex);
            m_blocked = blocked;
        }
        m_changed.notify_all();
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        while (true) {
            // Stopping wins over blocking, so the destructor can end a held queue; actions still
            // waiting are then dropped.
            m_changed.wait(lock, [this] { return m_stopping || (!m_blocked && !m_actions.empty()); });
            if (m_stopping) {
                return;
            }
            auto action = std::move(m_actions.front());
            m_actions.pop_front();
            // The action runs without the lock, so it can itself call addTimer() or block()
            // without deadlocking.
            lock.unlock();
            action();
            lock.lock();
        }
    }

    Clock m_clock;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_actions;
    bool m_blocked = false;
    bool m_stopping = false;
    // Declared last because members are built in this order: the thread starts at once and uses
    // all the fields above.
    std::thread m_thread;
};

TEST(DrainTest, ReturnsOnceEveryEarlierActionRan)
{
    ThreadedTimers timers;
    int ran = 0;
    timers.addTimer(timers.clock().now(), [&ran] { ++ran; });
    ASSERT_TRUE(drain(timers));
    EXPECT_EQ(ran, 1);

    // Actions added while the thread is held run before a later probe returns.
    timers.block(true);
    // Both actions wait in the queue until block(false), so the count goes from 1 to 3 only if
    // drain() waits for both.
    timers.addTimer(timers.clock().now(), [&ran] { ++ran; });
    timers.addTimer(timers.clock().now(), [&ran] { ++ran; });
    timers.block(false);
    ASSERT_TRUE(drain(timers));
    EXPECT_EQ(ran, 3);
}

} // namespace
} // namespace TestSupport
