#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Dispatch/Scheduler.h"

namespace Dispatch::testing {

/// What the work of a test did, in order; written from the scheduler's threads, read from the
/// test's.
class Journal {
public:
    using Entries = std::vector<std::string>;
    using Condition = std::function<bool(const Entries&)>;

    void add(std::string entry)
    {
        {
            const std::scoped_lock lock(m_mutex);
            m_entries.push_back(std::move(entry));
        }
        m_changed.notify_all();
    }
    [[nodiscard]] Entries entries() const
    {
        const std::scoped_lock lock(m_mutex);
        return m_entries;
    }
    /// Blocks until `done` holds; false after `bound` (a broken build fails instead of hanging).
    bool waitFor(const Condition& done, std::chrono::milliseconds bound)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, bound, [&] { return done(m_entries); });
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    Entries m_entries;
};

/// One scheduler under test and the way a test drives it: a virtual clock is advanced, a real
/// one is waited on.
class SchedulerHarness {
public:
    virtual ~SchedulerHarness() = default;
    virtual Scheduler& scheduler() = 0;
    /// Drives the scheduler until `done` holds for the journal; false when it never does.
    virtual bool runUntil(const Journal::Condition& done) = 0;
};

struct SchedulerKind {
    std::string name;
    std::function<std::unique_ptr<SchedulerHarness>(Journal&)> make;
};

/// Names the kind in failure messages.
inline void PrintTo(const SchedulerKind& kind, std::ostream* out)
{
    *out << kind.name;
}

inline std::string schedulerKindName(const ::testing::TestParamInfo<SchedulerKind>& info)
{
    return info.param.name;
}

/// The contract of `Scheduler` that every implementation keeps. A program instantiates it with
/// INSTANTIATE_TEST_SUITE_P(Kind, SchedulerConformance, ::testing::Values(SchedulerKind{...})).
class SchedulerConformance : public ::testing::TestWithParam<SchedulerKind> {
protected:
    void SetUp() override { m_harness = GetParam().make(journal); }
    void TearDown() override { m_harness.reset(); }

    Scheduler& scheduler() { return m_harness->scheduler(); }
    bool runUntil(const Journal::Condition& done) { return m_harness->runUntil(done); }
    bool runUntilSeen(const std::string& entry)
    {
        return runUntil([entry](const Journal::Entries& entries) {
            return std::find(entries.begin(), entries.end(), entry) != entries.end();
        });
    }

    Journal journal;

private:
    std::unique_ptr<SchedulerHarness> m_harness;
};

using namespace std::chrono_literals;

TEST_P(SchedulerConformance, WorkRunsInALaterTurnInTheOrderItWasScheduled)
{
    // A threaded scheduler starts on its first item at once, so "1" could schedule "3" before this
    // thread has scheduled "2": the first item holds the scheduler until every item is in.
    std::promise<void> allScheduled;
    scheduler().schedule([scheduled = allScheduled.get_future()] { scheduled.wait(); });
    scheduler().schedule([this] {
        journal.add("1");
        scheduler().schedule([this] { journal.add("3"); });
    });
    scheduler().schedule([this] { journal.add("2"); });
    scheduler().schedule(Duration::zero(), [this] { journal.add("zero delay"); });
    scheduler().schedule(-5ms, [this] { journal.add("negative delay"); });
    scheduler().schedule(scheduler().now() - 1s, [this] { journal.add("past deadline"); });
    allScheduled.set_value();
    // Nothing inline: before the test drives the scheduler, a single-threaded one has run nothing
    // and a threaded one runs on its own thread.
    ASSERT_TRUE(runUntil([](const Journal::Entries& entries) { return entries.size() == 6; }));
    EXPECT_EQ(journal.entries(), (Journal::Entries{"1", "2", "zero delay", "negative delay", "past deadline", "3"}));
}

TEST_P(SchedulerConformance, TimedWorkRunsNoEarlierThanItsDeadlineInDeadlineOrder)
{
    const auto start = scheduler().now();
    std::vector<Duration> seen(3);
    scheduler().schedule(60ms, [this, start, &seen] {
        seen[2] = scheduler().now() - start;
        journal.add("c");
    });
    scheduler().schedule(5ms, [this, start, &seen] {
        seen[0] = scheduler().now() - start;
        journal.add("a");
    });
    scheduler().schedule(start + 30ms, [this, start, &seen] {
        seen[1] = scheduler().now() - start;
        journal.add("b");
    });
    ASSERT_TRUE(runUntilSeen("c"));
    EXPECT_EQ(journal.entries(), (Journal::Entries{"a", "b", "c"}));
    EXPECT_GE(seen[0], 5ms);
    EXPECT_GE(seen[1], 30ms);
    EXPECT_GE(seen[2], 60ms);
}

TEST_P(SchedulerConformance, CancelledWorkNeverRuns)
{
    // A pool's one worker is held until everything is cancelled, so no work starts before its
    // cancellation (work already running cannot be taken back).
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    scheduler().schedule([released] { released.wait(); });
    auto immediate = scheduler().schedule([this] { journal.add("immediate"); });
    auto timed = scheduler().schedule(50ms, [this] { journal.add("timed"); });
    auto repeating = scheduler().scheduleRepeating(50ms, [this] { journal.add("tick"); });
    immediate.cancel();
    timed.cancel();
    repeating.cancel();
    release.set_value();
    // A later timer proves the cancelled ones stayed quiet.
    scheduler().schedule(100ms, [this] { journal.add("later"); });
    ASSERT_TRUE(runUntilSeen("later"));
    EXPECT_EQ(journal.entries(), Journal::Entries{"later"});
    EXPECT_TRUE(timed.isCancelled());
}

TEST_P(SchedulerConformance, WorkCanCancelLaterWork)
{
    CancellationToken victim = scheduler().schedule(40ms, [this] { journal.add("victim"); });
    scheduler().schedule(5ms, [this, victim] {
        victim.cancel();
        journal.add("canceller");
    });
    scheduler().schedule(80ms, [this] { journal.add("later"); });
    ASSERT_TRUE(runUntilSeen("later"));
    EXPECT_EQ(journal.entries(), (Journal::Entries{"canceller", "later"}));
}

TEST_P(SchedulerConformance, RepeatingWorkTicksUntilItCancelsItselfFromATick)
{
    const auto start = scheduler().now();
    auto ticks = std::make_shared<int>(0);
    auto firstTickAfter = std::make_shared<Duration>();
    auto token = std::make_shared<CancellationToken>();
    std::mutex tokenMutex;
    {
        // The first tick may come before the token is stored (on a threaded scheduler).
        const std::scoped_lock lock(tokenMutex);
        *token = scheduler().scheduleRepeating(1ms, [this, ticks, token, start, firstTickAfter, &tokenMutex] {
            if (++*ticks == 1) {
                *firstTickAfter = scheduler().now() - start;
            }
            journal.add("tick");
            if (*ticks == 3) {
                const std::scoped_lock lock(tokenMutex);
                token->cancel();
            }
        });
    }
    ASSERT_TRUE(runUntil([](const Journal::Entries& entries) { return entries.size() == 3; }));
    scheduler().schedule(5ms, [this] { journal.add("later"); });
    ASSERT_TRUE(runUntilSeen("later"));
    EXPECT_EQ(journal.entries(), (Journal::Entries{"tick", "tick", "tick", "later"}));
    EXPECT_GE(*firstTickAfter, 1ms);
}

TEST_P(SchedulerConformance, WorkScheduledFromAnotherThreadRuns)
{
    std::thread sender([this] {
        for (int index = 0; index < 50; ++index) {
            scheduler().schedule([this, index] { journal.add(std::to_string(index)); });
        }
    });
    sender.join();
    ASSERT_TRUE(runUntil([](const Journal::Entries& entries) { return entries.size() == 50; }));
    const auto entries = journal.entries();
    for (int index = 0; index < 50; ++index) {
        EXPECT_EQ(entries[static_cast<std::size_t>(index)], std::to_string(index));
    }
}

} // namespace Dispatch::testing
