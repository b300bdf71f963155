/*
 * Pins down what cancelling a subscription promises: no delivery after it, the callback's captures
 * released, and a wait for a callback running on another thread. The tests cancel from inside the
 * callback, from another subscriber's callback, from a second thread, and through destruction of
 * the AnyCancellable or its set. Threaded tests use promises, latches and joins rather than sleeps
 * to fix the order that matters.
 */
#include <atomic>
#include <future>
#include <latch>
#include <thread>

#include <gtest/gtest.h>

#include "Dispatch/DispatchQueue.h"
#include "Dispatch/VirtualTimeScheduler.h"
#include "Reactive/Reactive.h"
#include "support/Recorder.h"

using namespace Reactive;
using namespace ReactiveTest;

TEST(Cancellation, CancellingInsideACallbackStopsDeliveryAtOnce)
{
    // Declared outside the loop over the cases because the receiveOn builder captures it by
    // reference.
    Dispatch::VirtualTimeScheduler loop;
    using Build = std::function<AnyPublisher<int, Never>(PassthroughSubject<int>&)>;
    const std::vector<std::pair<const char*, Build>> cases = {
        {"subject", [](auto& s) { return s.eraseToAnyPublisher(); }},
        {"map", [](auto& s) { return s.map([](const int& v) { return v; }); }},
        {"merge", [](auto& s) { return s.merge(s); }},
        {"flatMap", [](auto& s) { return s.flatMap([](const int& v) { return Just(v); }); }},
        {"receiveOn (values queued for one turn)", [&loop](auto& s) { return s.receiveOn(loop); }},
    };
    for (const auto& [name, build] : cases) {
        SCOPED_TRACE(name);
        PassthroughSubject<int> subject;
        std::vector<int> received;
        // Declared before it is assigned so that the callback can capture it by reference and
        // cancel it. That works because these sources deliver nothing during sink(), so the
        // assignment is complete before the first value arrives.
        AnyCancellable subscription;
        subscription = build(subject).sink([&](const int& value) {
            received.push_back(value);
            subscription.cancel();
        });
        subject.send(1);
        subject.send(2);
        // Matters for the receiveOn case, where 1 and 2 are both queued by now: the cancel made
        // while 1 is delivered must also drop the queued 2.
        loop.runUntilIdle();
        EXPECT_EQ(received, (std::vector<int>{1}));
    }
}

TEST(Cancellation, CallbacksAreReleasedAtCancelOrWhenTheRunningOneReturns)
{
    PassthroughSubject<int> subject;
    auto capture = std::make_shared<int>(0);
    std::weak_ptr<int> watch = capture;
    bool aliveDuringOwnCancel = false;
    AnyCancellable subscription;
    subscription = subject.sink([&, capture](const int&) {
        subscription.cancel();
        aliveDuringOwnCancel = !watch.expired();
    });
    // Leaves the copy inside the closure as the only strong owner, so watch expires exactly when
    // the closure is destroyed.
    capture.reset();
    EXPECT_FALSE(watch.expired());
    subject.send(1);
    EXPECT_TRUE(aliveDuringOwnCancel); // the running closure was not destroyed under itself
    EXPECT_TRUE(watch.expired());      // ... and went right after it returned

    auto other = std::make_shared<int>(0);
    std::weak_ptr<int> otherWatch = other;
    auto second = subject.sink([other](const int&) {});
    other.reset();
    second.cancel();
    EXPECT_TRUE(otherWatch.expired());
}

TEST(Cancellation, NoCallbackAfterTheCancellableIsGone)
{
    PassthroughSubject<int> subject;
    int received = 0;
    {
        // The end of this block destroys the subscription, which cancels it without an explicit
        // call.
        auto subscription = subject.sink([&](const int&) { ++received; });
        subject.send(1);
    }
    subject.send(2);
    EXPECT_EQ(received, 1);
}

// A cancel from another thread waits for a callback that is running, so the state the callback
// uses may be destroyed as soon as cancel() returns.
TEST(Cancellation, CancelFromAnotherThreadWaitsForARunningCallback)
{
    PassthroughSubject<int> subject;
    std::atomic<bool> inside{false};
    // The promise tells the test that the callback is running, and the latch then holds it there,
    // so the cancel is started while the sender is still inside the callback or just leaving it.
    std::promise<void> entered;
    std::latch release(1);
    auto subscription = std::make_unique<AnyCancellable>(subject.sink([&](const int&) {
        inside = true;
        entered.set_value();
        release.wait();
        inside = false;
    }));
    std::jthread sender([&] { subject.send(1); });
    entered.get_future().wait();
    // Starts as true, so the final check fails unless the canceller has really stored false after
    // its cancel().
    std::atomic<bool> insideWhenCancelReturned{true};
    std::jthread canceller([&] {
        subscription->cancel();
        insideWhenCancelReturned = inside.load();
    });
    // The canceller may or may not have reached cancel() yet. Either way inside must be false once
    // that call returns.
    release.count_down();
    canceller.join();
    sender.join();
    EXPECT_FALSE(insideWhenCancelReturned.load());
}

// Values keep arriving on a pool queue while the owner cancels: once cancel() has returned, not
// one more callback may run.
TEST(Cancellation, NoCallbackAfterCancelReturnsWhileAnotherThreadDelivers)
{
    Dispatch::DispatchQueue delivery("delivery");
    PassthroughSubject<int> subject;
    std::atomic<bool> cancelReturned{false};
    std::atomic<bool> lateCallback{false};
    std::atomic<int> received{0};
    std::promise<void> firstArrived;
    std::atomic<bool> signalled{false};
    auto subscription = subject.receiveOn(delivery).sink([&](const int&) {
        if (cancelReturned.load()) {
            lateCallback = true;
        }
        // A second set_value() on the promise would throw, so the count and the flag together let
        // just one callback signal.
        if (++received == 1 && !signalled.exchange(true)) {
            firstArrived.set_value();
        }
    });
    std::atomic<bool> stop{false};
    std::jthread sender([&] {
        for (int i = 0; !stop.load(); ++i) {
            subject.send(i);
        }
    });
    // Waits until values really flow, so that the cancel below competes with live deliveries.
    firstArrived.get_future().wait();
    subscription.cancel();
    // Set only after cancel() has returned, so a callback that reads true is certainly late.
    cancelReturned = true;
    stop = true;
    // Joined before the sync below, so that nothing new can be queued behind its empty block.
    sender.join();
    delivery.sync([] {}); // let every drain that was already queued run out
    EXPECT_FALSE(lateCallback.load());
    EXPECT_GT(received.load(), 0);
}

TEST(Cancellation, AnyCancellableMovesAndCancelsOnce)
{
    int cancels = 0;
    AnyCancellable first([&] { ++cancels; });
    AnyCancellable second = std::move(first);
    // Must do nothing, because the move has already taken the action out of first.
    first.cancel();
    EXPECT_EQ(cancels, 0);
    // Adds 10 instead of 1 so the total shows which action ran: 10 after the overwrite, then 11
    // once the moved-in action has run a single time.
    AnyCancellable third([&] { cancels += 10; });
    third = std::move(second); // the overwritten one is cancelled
    EXPECT_EQ(cancels, 10);
    third.cancel();
    third.cancel();
    EXPECT_EQ(cancels, 11);
}

TEST(Cancellation, CancellableSetCancelsEverythingOnClearAndDestruction)
{
    PassthroughSubject<int> subject;
    int received = 0;
    {
        CancellableSet set;
        subject.sink([&](const int&) { ++received; }).store(set);
        subject.sink([&](const int&) { ++received; }).store(set);
        EXPECT_EQ(set.size(), 2u);
        subject.send(1);
        set.removeAll();
        EXPECT_TRUE(set.empty());
        subject.send(2);
        // Stored after removeAll() to show that the set can be used again; this one is cancelled
        // by the set's destructor, before 3 is sent. The total stays at the two deliveries of 1.
        subject.sink([&](const int&) { ++received; }).store(set);
    }
    subject.send(3);
    EXPECT_EQ(received, 2);
}

TEST(Cancellation, CancellingAnotherSubscriberInsideACallbackStopsItsCurrentDelivery)
{
    PassthroughSubject<int> subject;
    std::vector<int> second;
    AnyCancellable secondSubscription;
    // Subscribed first, so it is called first and cancels the other while send(1) is still under
    // way. The test relies on delivery in subscription order.
    auto first = subject.sink([&](const int&) { secondSubscription.cancel(); });
    secondSubscription = subject.map([](const int& v) { return v; }).sink([&](const int& v) { second.push_back(v); });
    subject.send(1);
    EXPECT_TRUE(second.empty());
}
