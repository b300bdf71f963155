#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <latch>
#include <thread>
#include <vector>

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

TEST(ThreadPoolScheduler, TimedWorkRunsNoEarlierThanItsDeadline)
{
    ThreadPoolScheduler pool(2);
    const auto scheduledAt = pool.now();
    std::promise<Dispatch::TimePoint> ranAt;
    pool.schedule(2ms, [&] { ranAt.set_value(pool.now()); });
    EXPECT_GE(ranAt.get_future().get() - scheduledAt, 2ms);
}

TEST(ThreadPoolScheduler, RepeatingTimerStopsWhenCancelledFromItsTick)
{
    ThreadPoolScheduler pool(2);
    std::atomic<int> ticks{0};
    std::promise<void> third;
    std::promise<Dispatch::CancellationToken> tokenPromise;
    std::shared_future<Dispatch::CancellationToken> token = tokenPromise.get_future().share();
    tokenPromise.set_value(pool.scheduleRepeating(1ms, [&ticks, &third, token] {
        if (++ticks == 3) {
            token.get().cancel();
            third.set_value();
        }
    }));
    third.get_future().get();
    // Any tick after cancel() would push the count past 3; the barrier job runs after the timer
    // would have been re-queued.
    std::promise<void> barrier;
    pool.schedule(5ms, [&] { barrier.set_value(); });
    barrier.get_future().get();
    EXPECT_EQ(ticks.load(), 3);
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
