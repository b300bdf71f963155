/*
 * Checks that a Future runs its work when it is created, not when it is subscribed to, and gives
 * its single outcome to subscribers whether they come before or after it. The promise may be kept
 * and called later, also from another thread. Wrapping the creation in Deferred puts the work off
 * until a subscription.
 */
#include <thread>

#include <gtest/gtest.h>

#include "Reactive/Reactive.h"
#include "support/Recorder.h"

using namespace Reactive;
using namespace ReactiveTest;

TEST(Future, StartsAtCreationAndReplaysItsOneOutcome)
{
    struct Case {
        const char* name;
        std::function<void(Future<int, TestError>::Promise)> work;
        Events expected;
    };
    const std::vector<Case> cases = {
        {"value", [](auto promise) { promise(4); }, {"4", "finished"}},
        {"failure", [](auto promise) { promise(std::unexpected(TestError{2})); }, {"error2"}},
        {"only the first promise call counts",
         [](auto promise) {
             promise(1);
             promise(2);
             promise(std::unexpected(TestError{3}));
         },
         {"1", "finished"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int started = 0;
        // Counts the runs around the case's own work, so started shows that neither subscription
        // below runs it again.
        Future<int, TestError> future([&](auto promise) {
            ++started;
            c.work(promise);
        });
        EXPECT_EQ(started, 1);
        Recorder<int, TestError> first;
        Recorder<int, TestError> second;
        auto s1 = first.record(future);
        auto s2 = second.record(future);
        EXPECT_EQ(started, 1);
        EXPECT_EQ(first.events, c.expected);
        EXPECT_EQ(second.events, c.expected);
    }
}

TEST(Future, DeliversToWaitingSubscribersWhenFulfilledLaterFromAnotherThread)
{
    Future<int, TestError>::Promise kept;
    Future<int, TestError> future([&](auto promise) { kept = promise; });
    Recorder<int, TestError> waiting;
    Recorder<int, TestError> cancelled;
    auto s1 = waiting.record(future);
    auto s2 = cancelled.record(future);
    s2.cancel();
    EXPECT_TRUE(waiting.events.empty());
    std::jthread worker([&] { kept(9); });
    // The join also makes the events written on the worker thread visible here, so the recorder
    // can be read without a lock.
    worker.join();
    EXPECT_EQ(waiting.events, (Events{"9", "finished"}));
    EXPECT_TRUE(cancelled.events.empty());
}

TEST(Future, DeferredMakesItLazy)
{
    int started = 0;
    // The published value is the run count itself, so the event "1" shows that a single
    // subscription ran the work once.
    auto lazy =
        Deferred([&] { return Future<int, Never>([&](auto promise) { promise(++started); }).eraseToAnyPublisher(); });
    EXPECT_EQ(started, 0);
    Recorder<int, Never> recorder;
    auto subscription = recorder.record(lazy);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(recorder.events, (Events{"1", "finished"}));
}
