#include <functional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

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
