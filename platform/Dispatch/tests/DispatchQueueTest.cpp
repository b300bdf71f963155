#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Dispatch/DispatchQueue.h"
#include "Dispatch/VirtualTimeScheduler.h"

using namespace std::chrono_literals;
using Dispatch::DispatchQueue;
using Dispatch::TimePoint;
using Dispatch::VirtualTimeScheduler;

TEST(DispatchQueue, SerialQueueRunsItsWorkInOrderOnItsTarget)
{
    VirtualTimeScheduler loop;
    DispatchQueue queue("store.background", loop);
    EXPECT_EQ(queue.label(), "store.background");
    EXPECT_TRUE(queue.isSerial());
    std::vector<int> order;
    bool wasCurrent = false;
    queue.async([&] { order.push_back(1); });
    queue.asyncAfter(10ms, [&] { order.push_back(4); });
    queue.async([&] {
        wasCurrent = queue.isCurrent();
        order.push_back(2);
    });
    queue.asyncAfter(loop.now() + 5ms, [&] { order.push_back(3); });
    EXPECT_TRUE(order.empty());
    loop.runUntilIdle();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_TRUE(wasCurrent);
    EXPECT_FALSE(queue.isCurrent());
    loop.advance(10ms);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

TEST(DispatchQueue, SerialQueueTimersAndCancellation)
{
    VirtualTimeScheduler loop;
    DispatchQueue queue("timers", loop);
    int ticks = 0;
    bool cancelledRan = false;
    auto repeating = queue.scheduleRepeating(100ms, [&] { ++ticks; });
    auto once = queue.schedule(50ms, [&] { cancelledRan = true; });
    once.cancel();
    loop.advance(300ms);
    EXPECT_EQ(ticks, 3);
    repeating.cancel();
    loop.advance(300ms);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(cancelledRan);
}

TEST(DispatchQueue, SerialQueueOnThePoolNeverRunsTwoItemsAtOnce)
{
    DispatchQueue queue("counter");
    int counter = 0; // deliberately not atomic: the queue is the only guard
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    std::vector<std::jthread> senders;
    for (int t = 0; t < 4; ++t) {
        senders.emplace_back([&] {
            for (int i = 0; i < 250; ++i) {
                queue.async([&] {
                    if (running.fetch_add(1) != 0) {
                        overlapped = true;
                    }
                    ++counter;
                    running.fetch_sub(1);
                });
            }
        });
    }
    senders.clear();
    EXPECT_EQ(queue.sync([&] { return counter; }), 1000);
    EXPECT_FALSE(overlapped.load());
}

TEST(DispatchQueue, SyncReturnsTheResultRethrowsAndRunsInlineOnItsOwnQueue)
{
    DispatchQueue queue("sync");
    EXPECT_EQ(queue.sync([] { return 42; }), 42);
    EXPECT_THROW(queue.sync([]() -> int { throw std::runtime_error("boom"); }), std::runtime_error);
    // A nested sync on the same queue would deadlock if it did not run inline.
    const int nested = queue.sync([&] { return queue.sync([] { return 7; }) + 1; });
    EXPECT_EQ(nested, 8);
}

TEST(DispatchQueue, SyncsFromManyThreadsEachGetTheirOwnResult)
{
    // Round trips back to back from several threads, also from inside another queue's work: each
    // caller wakes for its own work, with its own result, and none is left waiting.
    DispatchQueue queue("round trips");
    DispatchQueue outer("outer");
    constexpr int perThread = 500;
    std::vector<std::future<long>> sums;
    for (int t = 0; t < 4; ++t) {
        sums.push_back(std::async(std::launch::async, [&, t] {
            long sum = 0;
            for (int i = 0; i < perThread; ++i) {
                const int value = t * perThread + i;
                sum += t == 0 ? outer.sync([&] { return queue.sync([value] { return value; }); })
                              : queue.sync([value] { return value; });
            }
            return sum;
        }));
    }
    for (int t = 0; t < 4; ++t) {
        const long first = t * perThread;
        EXPECT_EQ(sums[static_cast<std::size_t>(t)].get(), perThread * first + perThread * (perThread - 1) / 2)
            << "thread " << t;
    }
}

TEST(DispatchQueue, GlobalQueueRunsWorkConcurrently)
{
    auto& global = DispatchQueue::global();
    EXPECT_FALSE(global.isSerial());
    std::promise<bool> current;
    global.async([&] { current.set_value(DispatchQueue::global().isCurrent()); });
    EXPECT_TRUE(current.get_future().get());
    EXPECT_FALSE(global.isCurrent());
}

TEST(DispatchQueue, DestroyingASerialQueueDropsWorkThatHasNotStarted)
{
    VirtualTimeScheduler loop;
    bool ran = false;
    {
        DispatchQueue queue("short-lived", loop);
        queue.async([&] { ran = true; });
        queue.asyncAfter(1s, [&] { ran = true; });
    }
    loop.advance(2s);
    EXPECT_FALSE(ran);
}

TEST(MainQueue, RunsOnTheBoundLoopInALaterTurn)
{
    VirtualTimeScheduler loop;
    auto binding = DispatchQueue::bindMain(loop);
    ASSERT_TRUE(binding.has_value());
    auto& main = DispatchQueue::main();
    EXPECT_TRUE(main.isSerial());
    EXPECT_TRUE(main.isCurrent());
    EXPECT_EQ(main.now(), loop.now());

    std::vector<int> order;
    main.async([&] {
        order.push_back(1);
        main.async([&] { order.push_back(3); });
    });
    main.async([&] { order.push_back(2); });
    EXPECT_TRUE(order.empty());
    loop.runOneTurn();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    loop.runOneTurn();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));

    main.asyncAfter(10s, [&] { order.push_back(4); });
    loop.advance(10s);
    EXPECT_EQ(order.back(), 4);
    // On the main thread, sync runs inline instead of waiting for a loop turn.
    EXPECT_EQ(main.sync([] { return 5; }), 5);
}

TEST(MainQueue, WorkFromAnotherThreadArrivesInOrder)
{
    VirtualTimeScheduler loop;
    auto binding = DispatchQueue::bindMain(loop);
    ASSERT_TRUE(binding.has_value());
    std::vector<int> order;
    std::jthread sender([&] {
        EXPECT_FALSE(DispatchQueue::main().isCurrent());
        for (int i = 0; i < 100; ++i) {
            DispatchQueue::main().async([&order, i] { order.push_back(i); });
        }
    });
    sender.join();
    loop.runUntilIdle();
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    }
}

TEST(MainQueue, TheProgramsEndServesAWorkerWaitingForTheMainQueue)
{
    // A late reply on the shared pool asks the main queue for a value after the main loop has
    // stopped; the pool is joined at exit, so that worker must be served first.
    VirtualTimeScheduler loop;
    auto binding = DispatchQueue::bindMain(loop);
    ASSERT_TRUE(binding.has_value());
    std::atomic<bool> waiting{false};
    std::atomic<bool> served{false};
    DispatchQueue::global().async([&] {
        waiting = true;
        served = DispatchQueue::main().sync([] { return 7; }) == 7;
    });
    while (!waiting) {
        std::this_thread::yield();
    }
    DispatchQueue::finishSharedWork([&loop] { loop.runUntilIdle(); }, 60s);
    EXPECT_TRUE(served);
    // Whatever happened, the worker is not left waiting past the test.
    while (!served) {
        loop.runUntilIdle();
        std::this_thread::yield();
    }
}

TEST(MainQueue, BindsOnceAtATime)
{
    VirtualTimeScheduler first;
    VirtualTimeScheduler second;
    {
        auto binding = DispatchQueue::bindMain(first);
        ASSERT_TRUE(binding.has_value());
        auto again = DispatchQueue::bindMain(second);
        ASSERT_FALSE(again.has_value());
        EXPECT_EQ(again.error(), Dispatch::DispatchError::mainQueueAlreadyBound);
        auto moved = std::move(*binding);
        EXPECT_TRUE(moved.isActive());
        EXPECT_FALSE(binding->isActive());
    }
    auto rebound = DispatchQueue::bindMain(second);
    EXPECT_TRUE(rebound.has_value());
}

TEST(MainQueue, WorkSentBeforeTheBindingIsHeldAndHandedOverInOrder)
{
    std::vector<int> order;
    DispatchQueue::main().async([&] { order.push_back(1); });
    auto cancelled = DispatchQueue::main().schedule([&] { order.push_back(99); });
    DispatchQueue::main().async([&] { order.push_back(2); });
    auto timer = DispatchQueue::main().scheduleRepeating(1s, [&] { order.push_back(3); });
    cancelled.cancel();

    VirtualTimeScheduler loop;
    auto binding = DispatchQueue::bindMain(loop);
    ASSERT_TRUE(binding.has_value());
    loop.runUntilIdle();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    loop.advance(2s);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 3}));
    timer.cancel();
    loop.advance(2s);
    EXPECT_EQ(order.size(), 4u);
}
