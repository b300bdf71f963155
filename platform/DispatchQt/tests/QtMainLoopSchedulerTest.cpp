#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <functional>
#include <thread>
#include <vector>

#include "Dispatch/DispatchQueue.h"
#include "DispatchQt/QtMainLoopScheduler.h"

using namespace std::chrono_literals;
using DispatchQt::QtMainLoopScheduler;

namespace {

/// Runs the Qt loop, blocking for events (no sleeping), until `done` holds.
void runLoopUntil(const std::function<bool()>& done)
{
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

bool onUiThread()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

TEST(QtMainLoopScheduler, RunsWorkInALaterLoopTurnInOrder)
{
    QtMainLoopScheduler scheduler;
    std::vector<int> order;
    scheduler.schedule([&] {
        order.push_back(1);
        scheduler.schedule([&] { order.push_back(3); });
    });
    scheduler.schedule([&] { order.push_back(2); });
    EXPECT_TRUE(order.empty()); // never inline
    runLoopUntil([&] { return order.size() == 3; });
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(QtMainLoopScheduler, WorkFromAnotherThreadRunsOnTheUiThreadInOrder)
{
    QtMainLoopScheduler scheduler;
    std::vector<int> order;
    bool allOnUiThread = true;
    std::jthread sender([&] {
        for (int i = 0; i < 100; ++i) {
            scheduler.schedule([&, i] {
                allOnUiThread = allOnUiThread && onUiThread();
                order.push_back(i);
            });
        }
    });
    sender.join();
    runLoopUntil([&] { return order.size() == 100; });
    EXPECT_TRUE(allOnUiThread);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    }
}

TEST(QtMainLoopScheduler, TimedWorkRunsAtItsDeadlineAndCancelledWorkNever)
{
    QtMainLoopScheduler scheduler;
    bool cancelledRan = false;
    bool done = false;
    Dispatch::TimePoint ranAt{};
    const auto start = scheduler.now();
    auto cancelled = scheduler.schedule(1ms, [&] { cancelledRan = true; });
    scheduler.schedule(2ms, [&] {
        ranAt = scheduler.now();
        done = true;
    });
    cancelled.cancel();
    runLoopUntil([&] { return done; });
    EXPECT_GE(ranAt - start, 2ms);
    EXPECT_FALSE(cancelledRan);
}

TEST(QtMainLoopScheduler, RepeatingTimerStopsWhenCancelled)
{
    QtMainLoopScheduler scheduler;
    int ticks = 0;
    Dispatch::CancellationToken token;
    token = scheduler.scheduleRepeating(1ms, [&] {
        if (++ticks == 3) {
            token.cancel();
        }
    });
    runLoopUntil([&] { return ticks >= 3; });
    // Let a later timer prove the cancelled one stayed quiet.
    bool later = false;
    scheduler.schedule(5ms, [&] { later = true; });
    runLoopUntil([&] { return later; });
    EXPECT_EQ(ticks, 3);
}

TEST(QtMainLoopScheduler, DroppedWithTheSchedulerNothingRunsLater)
{
    bool ran = false;
    {
        QtMainLoopScheduler scheduler;
        scheduler.schedule([&] { ran = true; });
        scheduler.schedule(1ms, [&] { ran = true; });
    }
    QtMainLoopScheduler other;
    bool flushed = false;
    other.schedule(3ms, [&] { flushed = true; });
    runLoopUntil([&] { return flushed; });
    EXPECT_FALSE(ran);
}

TEST(QtMainLoopScheduler, DrivesTheBoundMainQueue)
{
    QtMainLoopScheduler scheduler;
    auto binding = Dispatch::DispatchQueue::bindMain(scheduler);
    ASSERT_TRUE(binding.has_value());
    bool onMain = false;
    bool done = false;
    std::jthread worker([&] {
        Dispatch::DispatchQueue::main().async([&] {
            onMain = onUiThread() && Dispatch::DispatchQueue::main().isCurrent();
            done = true;
        });
    });
    worker.join();
    runLoopUntil([&] { return done; });
    EXPECT_TRUE(onMain);
}
