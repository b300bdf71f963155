#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Dispatch/DispatchQueue.h"
#include "Dispatch/VirtualTimeScheduler.h"
#include "Reactive/Reactive.h"
#include "support/Recorder.h"

using namespace Reactive;
using namespace ReactiveTest;

TEST(PassthroughSubject, SendsToCurrentSubscribersOnlyAndReplaysItsCompletion)
{
    PassthroughSubject<int, TestError> subject;
    subject.send(0); // nobody listens: lost
    Recorder<int, TestError> early;
    auto s1 = early.record(subject);
    subject.send(1);
    Recorder<int, TestError> late;
    auto s2 = late.record(subject);
    subject.send(2);
    subject.send(Completion<TestError>::failure(TestError{3}));
    subject.send(4); // after the completion: ignored
    Recorder<int, TestError> afterEnd;
    auto s3 = afterEnd.record(subject);

    EXPECT_EQ(early.events, (Events{"1", "2", "error3"}));
    EXPECT_EQ(late.events, (Events{"2", "error3"}));
    EXPECT_EQ(afterEnd.events, (Events{"error3"}));
}

TEST(PassthroughSubject, CopiesAreHandlesToOneSubject)
{
    PassthroughSubject<Void> subject;
    PassthroughSubject<Void> copy = subject;
    AnyPublisher<Void, Never> erased = subject;
    Recorder<Void, Never> recorder;
    auto subscription = recorder.record(erased);
    copy.send();
    EXPECT_EQ(recorder.events, (Events{"void"}));
}

TEST(PassthroughSubject, SubscribingAndCancellingInsideACallbackIsSafe)
{
    PassthroughSubject<int> subject;
    Events events;
    AnyCancellable inner;
    AnyCancellable outer;
    outer = subject.sink([&](const int& value) {
        events.push_back("outer" + std::to_string(value));
        if (value == 1) {
            // A subscriber added during a send does not receive that send.
            inner = subject.sink([&](const int& v) { events.push_back("inner" + std::to_string(v)); });
        } else {
            outer.cancel();
        }
    });
    subject.send(1);
    subject.send(2);
    subject.send(3);
    EXPECT_EQ(events, (Events{"outer1", "outer2", "inner2", "inner3"}));
}

TEST(PassthroughSubject, ASendFromInsideACallbackIsDeliveredNestedToEveryone)
{
    PassthroughSubject<int> subject;
    Events events;
    auto first = subject.sink([&](const int& value) {
        events.push_back("a" + std::to_string(value));
        if (value == 1) {
            subject.send(2);
        }
    });
    auto second = subject.sink([&](const int& value) { events.push_back("b" + std::to_string(value)); });
    subject.send(1);
    EXPECT_EQ(events, (Events{"a1", "a2", "b2", "b1"}));
}

TEST(PassthroughSubject, ForwardsAnotherPublisherIntoItself)
{
    PassthroughSubject<int> subject;
    Recorder<int, Never> recorder;
    auto listening = recorder.record(subject);
    auto forwarding = subject.subscribeTo(Just(7));
    EXPECT_EQ(recorder.events, (Events{"7", "finished"}));
}

TEST(CurrentValueSubject, StoresThenSendsAndGivesTheCurrentValueOnSubscribe)
{
    CurrentValueSubject<int> subject(1);
    EXPECT_EQ(subject.value(), 1);
    std::vector<int> seenInside;
    auto reader = subject.sink([&](const int&) { seenInside.push_back(subject.value()); });
    Recorder<int, Never> recorder;
    auto subscription = recorder.record(subject);
    subject.send(2);
    subject.setValue(2); // equal values are sent too
    EXPECT_EQ(subject.value(), 2);
    EXPECT_EQ(recorder.events, (Events{"1", "2", "2"}));
    EXPECT_EQ(seenInside, (std::vector<int>{1, 2, 2}));
    subject.send(Completion<Never>::finished());
    Recorder<int, Never> late;
    auto lateSubscription = late.record(subject);
    EXPECT_EQ(late.events, (Events{"finished"}));
}

// Values sent on a device thread, received on the main queue: all of them, in the order sent.
TEST(Subjects, SentFromAnotherThreadAndReceivedOnMainInOrder)
{
    Dispatch::VirtualTimeScheduler mainLoop;
    auto binding = Dispatch::DispatchQueue::bindMain(mainLoop);
    ASSERT_TRUE(binding.has_value());
    PassthroughSubject<int> subject;
    std::vector<int> received;
    std::vector<bool> onMain;
    auto subscription = subject.receiveOn(Dispatch::DispatchQueue::main()).sink([&](const int& value) {
        received.push_back(value);
        onMain.push_back(Dispatch::DispatchQueue::main().isCurrent());
    });
    std::jthread device([&] {
        for (int i = 0; i < 500; ++i) {
            subject.send(i);
        }
    });
    device.join();
    EXPECT_TRUE(received.empty());
    mainLoop.runUntilIdle();
    ASSERT_EQ(received.size(), 500u);
    for (std::size_t i = 0; i < received.size(); ++i) {
        EXPECT_EQ(received[i], static_cast<int>(i));
        EXPECT_TRUE(onMain[i]);
    }
}

TEST(Subjects, ConcurrentSendersAreDeliveredOneAtATimeInTheSameOrderToAll)
{
    PassthroughSubject<int> subject;
    std::vector<int> first;
    std::vector<int> second;
    auto s1 = subject.sink([&](const int& v) { first.push_back(v); });
    auto s2 = subject.sink([&](const int& v) { second.push_back(v); });
    {
        std::vector<std::jthread> senders;
        for (int t = 0; t < 4; ++t) {
            senders.emplace_back([&subject, t] {
                for (int i = 0; i < 200; ++i) {
                    subject.send(t * 1000 + i);
                }
            });
        }
    }
    EXPECT_EQ(first.size(), 800u);
    EXPECT_EQ(first, second);
}
