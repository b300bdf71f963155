#include <atomic>
#include <future>
#include <latch>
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

TEST(ThreadPoolScheduler, AWorkerWaitingForALaterDeadlineTakesEarlierWork)
{
    // The only worker sleeps until an hour from now; work due sooner must wake it.
    for (const auto delay : {Dispatch::Duration::zero(), Dispatch::Duration(20ms)}) {
        ThreadPoolScheduler pool(1);
        pool.schedule(1h, [] {});
        std::promise<void> ran;
        pool.schedule(delay, [&] { ran.set_value(); });
        EXPECT_EQ(ran.get_future().wait_for(60s), std::future_status::ready) << delay.count() << " ns";
    }
}
