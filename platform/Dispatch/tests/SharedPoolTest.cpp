#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Dispatch/DispatchQueue.h"
#include "Dispatch/SharedPool.h"

// Each case ends a process of its own (a death test's child), as the shared pool's end is the
// process's.

namespace {

/// What the child's pool work and its statics tell each other (trivially destroyed, so alive to
/// the very end).
struct ExitProbe {
    std::atomic<bool> chainStarted{false};
    std::atomic<bool> tableGone{false};
    /// Pool work touched the table after it went, or the pool's work ended for good.
    std::atomic<bool> released{false};
    std::atomic<long> lastSum{0};
};
ExitProbe probe;

void release()
{
    probe.released = true;
    probe.released.notify_all();
}

/// A table like the store's: a function-local static made after the pool, so destroyed before it.
struct Table {
    /// Declared first, destroyed last: once the rows are freed, it holds the exit until the pool's
    /// work has had its chance to touch them (at once when that work has ended).
    struct AfterRowsGo {
        AfterRowsGo() = default;
        AfterRowsGo(const AfterRowsGo&) = delete;
        AfterRowsGo& operator=(const AfterRowsGo&) = delete;
        ~AfterRowsGo()
        {
            probe.tableGone = true;
            probe.released.wait(false);
        }
    } afterRowsGo;
    std::vector<int> rows = std::vector<int>(64, 1);
};

Table& table()
{
    static Table instance;
    return instance;
}

/// Ends the pool's work when the last of its links goes (dropped by a pool that refuses work).
struct Chain {
    Chain() = default;
    Chain(const Chain&) = delete;
    Chain& operator=(const Chain&) = delete;
    ~Chain() { release(); }
};

/// Work that keeps saving, as a store's background queue might: each run reads the table and sends
/// the next.
void save(std::shared_ptr<Chain> chain)
{
    const bool gone = probe.tableGone.load();
    long sum = 0;
    for (const int row : table().rows) {
        sum += row;
    }
    probe.lastSum = sum;
    if (!probe.chainStarted.exchange(true)) {
        probe.chainStarted.notify_all();
    }
    if (gone) {
        release();
    }
    Dispatch::DispatchQueue::global().async([chain = std::move(chain)]() mutable { save(std::move(chain)); });
}

/// The child: the pool first, then the table; pool work runs when the process ends.
[[noreturn]] void endWithPoolWorkRunning(bool shutDownBeforeExit)
{
    auto& global = Dispatch::DispatchQueue::global();
    (void)table();
    {
        std::optional<Dispatch::SharedPoolShutdownGuard> guard;
        if (shutDownBeforeExit) {
            guard.emplace();
        }
        global.async([] { save(std::make_shared<Chain>()); });
        probe.chainStarted.wait(false);
    }
    std::exit(0);
}

} // namespace

class SharedPoolTest : public testing::Test {
protected:
    // The child runs the case alone in a new process (no pool from an earlier case).
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(SharedPoolTest, NoWorkOfThePoolRunsWhileTheStaticsAreDestroyed)
{
    EXPECT_EXIT(endWithPoolWorkRunning(true), testing::ExitedWithCode(0), "");
}

#if defined(__SANITIZE_ADDRESS__)
// The probe's own check: without the shutdown, its work does touch the freed table.
TEST_F(SharedPoolTest, WithoutTheShutdownThePoolsWorkTouchesAFreedStatic)
{
    EXPECT_DEATH(endWithPoolWorkRunning(false), "heap-use-after-free");
}
#endif

TEST_F(SharedPoolTest, ShutDownFromAWorkerClosesThePoolAndAnOutsideCallWaits)
{
    EXPECT_EXIT(
        {
            std::atomic<int> fromWorker{-1};
            Dispatch::DispatchQueue::global().async([&fromWorker] {
                fromWorker = Dispatch::shutDownSharedPool() ? 1 : 0;
                fromWorker.notify_all();
            });
            fromWorker.wait(-1);
            const bool refused = Dispatch::DispatchQueue::global().schedule([] {}).isCancelled();
            Dispatch::DispatchQueue serial("after.shutdown");
            const int synced = serial.sync([] { return 7; });
            const bool fromOutside = Dispatch::shutDownSharedPool();
            std::fprintf(stderr, "fromWorker=%d refused=%d synced=%d fromOutside=%d\n", fromWorker.load(), refused,
                         synced, fromOutside);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "fromWorker=0 refused=1 synced=7 fromOutside=1");
}
