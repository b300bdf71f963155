/*
 * Runs the timed publisher operators against a virtual clock, so no test sleeps. The table test
 * queues its inputs on a scheduler, hands that scheduler to one operator and compares the recorded
 * text, times included. The other tests move the scheduler by single turns, or until it is idle,
 * to show which work is deferred and what a cancel stops. Scheduler, subject and receiving storage
 * are declared before the subscription, so they outlive it.
 */
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "Dispatch/VirtualTimeScheduler.h"
#include "Reactive/Reactive.h"
#include "support/Recorder.h"

using namespace std::chrono_literals;
using namespace Reactive;
using namespace ReactiveTest;
using Dispatch::VirtualTimeScheduler;

namespace {

using Stream = AnyPublisher<int, TestError>;

/// An input at a virtual time: a value, or (value empty) the completion.
struct Timed {
    // Milliseconds on the virtual clock, which starts at zero, so this number compares directly
    // with the one after "@" in the expected events.
    int atMs;
    std::optional<int> value;
    std::optional<int> failure = std::nullopt;
};
Timed at(int ms, int value)
{
    return {ms, value};
}
Timed finishAt(int ms)
{
    return {ms, std::nullopt};
}

struct Case {
    std::string name;
    // Receives the scheduler that also sends the inputs: an operator timed on another clock would
    // not line up with them.
    std::function<Stream(Stream, Dispatch::Scheduler&)> build;
    std::vector<Timed> inputs;
    Events expected;
};

Events run(const Case& c)
{
    VirtualTimeScheduler scheduler;
    PassthroughSubject<int, TestError> source;
    for (const auto& input : c.inputs) {
        // Scheduling only queues. That is why an input at 0 still reaches the recorder, which
        // subscribes further down, and is recorded as "1@0". The lambda holds its own copy of the
        // subject, and a send through that copy reaches the subscribers of the original.
        scheduler.schedule(std::chrono::milliseconds(input.atMs), [source, input] {
            if (input.value) {
                source.send(*input.value);
            } else {
                source.send(Completion<TestError>::finished());
            }
        });
    }
    // Must outlive the subscription, whose handlers write into it, so it is declared first and
    // destroyed after it.
    Recorder<int, TestError> recorder(&scheduler);
    auto subscription = recorder.record(c.build(source, scheduler));
    // Runs well past the last input of the table (400 ms) and the 100 ms windows, so a late or
    // surplus event would show up in the result.
    scheduler.advance(2s);
    return recorder.events;
}

} // namespace

TEST(TimeOperators, DelayDebounceThrottleAndTimeout)
{
    // In "throttle latest", 1 leaves at 0 and opens a window up to 100. Both 2 and 3 fall into it,
    // so 3 leaves at 100 and opens the next window, where 4 waits until 200. The window up to 300
    // stays empty, so 5 leaves at once at 320. "Throttle first" holds 2 instead of 3. In "timeout
    // finishes after a silence", the value at 120 restarts the count, the end comes at 220, and
    // the input at 400 is dropped.
    const std::vector<Case> cases = {
        {"delay shifts every event and keeps order",
         [](Stream s, Dispatch::Scheduler& q) { return s.delay(100ms, q); },
         {at(0, 1), at(50, 2), finishAt(60)},
         {"1@100", "2@150", "finished@160"}},
        {"debounce publishes after a quiet period",
         [](Stream s, Dispatch::Scheduler& q) { return s.debounce(100ms, q); },
         {at(0, 1), at(50, 2), at(200, 3), at(250, 4), finishAt(400)},
         {"2@150", "4@350", "finished@400"}},
        {"debounce publishes the pending value before the completion",
         [](Stream s, Dispatch::Scheduler& q) { return s.debounce(100ms, q); },
         {at(0, 1), finishAt(50)},
         {"1@50", "finished@50"}},
        {"throttle latest",
         [](Stream s, Dispatch::Scheduler& q) { return s.throttle(100ms, q, true); },
         {at(0, 1), at(30, 2), at(60, 3), at(150, 4), at(320, 5)},
         {"1@0", "3@100", "4@200", "5@320"}},
        {"throttle first",
         [](Stream s, Dispatch::Scheduler& q) { return s.throttle(100ms, q, false); },
         {at(0, 1), at(30, 2), at(60, 3), at(150, 4), at(320, 5)},
         {"1@0", "2@100", "4@200", "5@320"}},
        {"throttle keeps the held value at the end",
         [](Stream s, Dispatch::Scheduler& q) { return s.throttle(100ms, q, true); },
         {at(0, 1), at(30, 2), finishAt(40)},
         {"1@0", "2@40", "finished@40"}},
        {"timeout finishes after a silence",
         [](Stream s, Dispatch::Scheduler& q) { return s.timeout(100ms, q); },
         {at(50, 1), at(120, 2), at(400, 3)},
         {"1@50", "2@120", "finished@220"}},
        {"timeout counts from the subscription",
         [](Stream s, Dispatch::Scheduler& q) { return s.timeout(100ms, q); },
         {at(150, 1)},
         {"finished@100"}},
        {"timeout with a custom error fails",
         [](Stream s, Dispatch::Scheduler& q) { return s.timeout(100ms, q, [] { return TestError{1}; }); },
         {at(50, 1)},
         {"1@50", "error1@150"}},
        {"timeout lets an earlier completion through",
         [](Stream s, Dispatch::Scheduler& q) { return s.timeout(100ms, q, [] { return TestError{1}; }); },
         {at(50, 1), finishAt(60)},
         {"1@50", "finished@60"}},
        {"receiveOn keeps order and time",
         [](Stream s, Dispatch::Scheduler& q) { return s.receiveOn(q); },
         {at(0, 1), at(10, 2), finishAt(10)},
         {"1@0", "2@10", "finished@10"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c), c.expected);
    }
}

// The first value of a quiet period is not delivered inside the sender's send(): it leaves
// through the scheduler in the next turn, at the same instant.
TEST(TimeOperators, ThrottlesFirstValueLeavesThroughTheSchedulerAtTheSameInstant)
{
    // Both modes take this path: the flag chooses among values held during a window, and the first
    // value opens one.
    for (const bool latest : {false, true}) {
        SCOPED_TRACE(latest ? "latest" : "first");
        VirtualTimeScheduler loop;
        PassthroughSubject<int> subject;
        Recorder<int, Never> recorder(&loop);
        auto subscription = recorder.record(subject.throttle(100ms, loop, latest));
        subject.send(1);
        EXPECT_TRUE(recorder.events.empty());
        loop.runOneTurn();
        // The "@0" shows that running a turn did not move the clock.
        EXPECT_EQ(recorder.events, (Events{"1@0"}));
    }
}

TEST(TimeOperators, ReceiveOnAlwaysDefersToALaterTurn)
{
    VirtualTimeScheduler loop;
    PassthroughSubject<int> subject;
    Events events;
    auto subscription = subject.receiveOn(loop).sink([&](const int& value) {
        events.push_back(std::to_string(value));
        if (value == 1) {
            subject.send(2); // sent from inside a delivery: waits for the next turn
        }
    });
    subject.send(1);
    EXPECT_TRUE(events.empty());
    loop.runOneTurn();
    EXPECT_EQ(events, (Events{"1"}));
    loop.runOneTurn();
    EXPECT_EQ(events, (Events{"1", "2"}));

    // Even a publisher that delivers synchronously on subscription is deferred.
    Events justEvents;
    auto deferred = Just(5).receiveOn(loop).sink([&](const int& v) { justEvents.push_back(std::to_string(v)); });
    EXPECT_TRUE(justEvents.empty());
    loop.runUntilIdle();
    EXPECT_EQ(justEvents, (Events{"5"}));
}

TEST(TimeOperators, SubscribeOnSubscribesAndCancelsOnTheScheduler)
{
    VirtualTimeScheduler loop;
    Events events;
    auto source = PassthroughSubject<int>();
    // The event hooks sit upstream of subscribeOn, so they fire when the subject itself is
    // subscribed or cancelled, which is the work being moved to the scheduler.
    auto subscription = source
                            .handleEvents({.receiveSubscription = [&] { events.push_back("subscribed"); },
                                           .receiveCancel = [&] { events.push_back("cancelled"); }})
                            .subscribeOn(loop)
                            .sink([&](const int& v) { events.push_back(std::to_string(v)); });
    EXPECT_TRUE(events.empty());
    loop.runUntilIdle();
    // Has to follow the idle run: before it the subject has no subscriber to receive the value.
    // The value then arrives within send(), as subscribeOn moves the subscribing and not the
    // deliveries.
    source.send(1);
    subscription.cancel();
    // The cancel is only queued here, so "cancelled" is absent until the scheduler runs again.
    EXPECT_EQ(events, (Events{"subscribed", "1"}));
    loop.runUntilIdle();
    EXPECT_EQ(events, (Events{"subscribed", "1", "cancelled"}));
}

TEST(TimeOperators, TimerPublishesTheSchedulersTimeUntilCancelled)
{
    VirtualTimeScheduler loop;
    Recorder<Dispatch::TimePoint, Never> recorder(&loop);
    auto limited = recorder.record(TimerPublisher(100ms, loop).prefix(3));
    loop.advance(1s);
    EXPECT_EQ(recorder.events, (Events{"t100@100", "t200@200", "t300@300", "finished@300"}));
    // Reaching the third value ends the stream and must also release the timer; a timer still
    // repeating would leave an entry pending.
    EXPECT_EQ(loop.pendingCount(), 0u);

    int ticks = 0;
    auto open = TimerPublisher(1s, loop).sink([&](const Dispatch::TimePoint&) { ++ticks; });
    loop.advance(3s);
    open.cancel();
    // A timer that survived the cancel would bring the count to 6. The 3 ticks come from 1 s, 2 s
    // and 3 s, the last one falling exactly on the end of the first advance.
    loop.advance(3s);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(loop.pendingCount(), 0u);
}

TEST(TimeOperators, CancellingStopsPendingTimedDeliveries)
{
    using Build = std::function<AnyPublisher<int, Never>(AnyPublisher<int, Never>, Dispatch::Scheduler&)>;
    const std::vector<std::pair<const char*, Build>> cases = {
        {"receiveOn", [](auto s, auto& q) { return s.receiveOn(q); }},
        {"delay", [](auto s, auto& q) { return s.delay(10ms, q); }},
        {"debounce", [](auto s, auto& q) { return s.debounce(10ms, q); }},
        {"throttle", [](auto s, auto& q) { return s.throttle(10ms, q, true); }},
    };
    for (const auto& [name, build] : cases) {
        SCOPED_TRACE(name);
        VirtualTimeScheduler loop;
        PassthroughSubject<int> subject;
        int received = 0;
        auto subscription = build(subject, loop).sink([&](const int&) { ++received; });
        subject.send(1);
        subscription.cancel();
        // Goes far beyond the 10 ms delays, so a delivery that outlived the cancel would be
        // counted.
        loop.advance(1s);
        EXPECT_EQ(received, 0);
    }
}
