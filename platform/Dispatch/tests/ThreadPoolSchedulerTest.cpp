#include <atomic>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Dispatch/ThreadPoolScheduler.h"

using namespace std::chrono_literals;
using Dispatch::ThreadPoolScheduler;

TEST(ThreadPoolScheduler, RunsWorkOnItsWorkersFromManyThreads)
{
    ThreadPoolScheduler pool(3);
    EXPECT_EQ(pool.threadCount(), 3u);
    EXPECT_FALSE(pool.isWorkerThread());
    constexpr int perThread = 200;
    constexpr int threads = 4;
    std::latch done(perThread * threads);
    std::atomic<int> onWorkers{0};
    std::vector<std::jthread> senders;
    for (int t = 0; t < threads; ++t) {
        senders.emplace_back([&] {
            for (int i = 0; i < perThread; ++i) {
                pool.schedule([&] {
                    if (pool.isWorkerThread()) {
                        ++onWorkers;
                    }
                    done.count_down();
                });
            }
        });
    }
    done.wait();
    EXPECT_EQ(onWorkers.load(), perThread * threads);
}

TEST(ThreadPoolScheduler, DestructionDropsWorkThatHasNotStarted)
{
    auto ran = std::make_shared<std::atomic<bool>>(false);
    {
        ThreadPoolScheduler pool(1);
        pool.schedule(1h, [ran] { *ran = true; });
    }
    EXPECT_FALSE(ran->load());
}

namespace {

/// Runs on a worker until the pool refuses work, i.e. until a shutDown() has begun; so a call
/// that returns after it has waited for it.
void holdUntilClosed(ThreadPoolScheduler& pool, std::atomic<bool>& started, std::atomic<bool>& finished)
{
    started = true;
    started.notify_all();
    while (!pool.schedule([] {}).isCancelled()) {
        std::this_thread::yield();
    }
    finished = true;
}

} // namespace

TEST(ThreadPoolScheduler, ShutDownWaitsForRunningWorkAndDropsTheRest)
{
    ThreadPoolScheduler pool(2);
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
    pool.schedule([&] { holdUntilClosed(pool, started, finished); });
    started.wait(false);
    // Work that has not started, repeating work and work sent afterwards: none runs, and each one's
    // captures are gone once shutDown() returns.
    auto unstarted = std::make_shared<int>(0);
    auto repeating = std::make_shared<int>(0);
    std::weak_ptr<int> unstartedLife = unstarted;
    std::weak_ptr<int> repeatingLife = repeating;
    std::atomic<int> runs{0};
    pool.schedule(1h, [&runs, unstarted = std::move(unstarted)] { ++runs; });
    pool.scheduleRepeating(1h, [&runs, repeating = std::move(repeating)] { ++runs; });

    EXPECT_TRUE(pool.shutDown());
    EXPECT_TRUE(finished.load()) << "returned before the running item finished";
    EXPECT_TRUE(unstartedLife.expired());
    EXPECT_TRUE(repeatingLife.expired());

    auto later = std::make_shared<int>(0);
    std::weak_ptr<int> laterLife = later;
    const auto token = pool.schedule([&runs, later = std::move(later)] { ++runs; });
    EXPECT_TRUE(token.isCancelled());
    EXPECT_TRUE(laterLife.expired());
    EXPECT_EQ(runs.load(), 0);
    EXPECT_EQ(pool.threadCount(), 2u);
    EXPECT_TRUE(pool.shutDown()) << "a second call returns at once";
}

TEST(ThreadPoolScheduler, ShutDownFromAWorkerClosesThePoolWithoutWaitingForItself)
{
    ThreadPoolScheduler pool(2);
    std::atomic<int> fromWorker{-1};
    std::atomic<bool> refusedAfter{false};
    pool.schedule([&] {
        const bool waited = pool.shutDown();
        refusedAfter = pool.schedule([] {}).isCancelled();
        fromWorker = waited ? 1 : 0;
        fromWorker.notify_all();
    });
    fromWorker.wait(-1);
    EXPECT_EQ(fromWorker.load(), 0);
    EXPECT_TRUE(refusedAfter.load());
    EXPECT_TRUE(pool.shutDown()) << "a call from outside waits for the worker's item";
}
