/*
 * Exercises subjects as hot sources: what a subscriber receives depends on when it joins, and
 * values sent from inside a callback wait for the delivery in progress. Most tests subscribe
 * first, then send, and compare the recorded events with an exact list, so both order and count
 * matter. The reentrancy tests drive a passthrough and a current-value subject through the same
 * table of reactions. The last three tests bring in threads, where the senders are joined before
 * the results are read. Callbacks write into locals by reference, so those locals are declared
 * before the subscriptions that use them.
 */
#include <atomic>
#include <functional>
#include <latch>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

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
    // The failure is kept by the subject, so joining after the end yields it at once, without the
    // values 1 and 2 that came before.
    auto s3 = afterEnd.record(subject);

    EXPECT_EQ(early.events, (Events{"1", "2", "error3"}));
    EXPECT_EQ(late.events, (Events{"2", "error3"}));
    EXPECT_EQ(afterEnd.events, (Events{"error3"}));
}

TEST(PassthroughSubject, CopiesAreHandlesToOneSubject)
{
    PassthroughSubject<Void> subject;
    // The recorder listens through the type-erased handle and the value is sent through the copy,
    // so the event arrives only if both share state with the original.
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
    // A passthrough subject delivers nothing on subscription, so `outer` is already assigned when
    // the callback first runs and can cancel itself through it.
    outer = subject.sink([&](const int& value) {
        events.push_back("outer" + std::to_string(value));
        if (value == 1) {
            // A subscriber added during a send does not receive that send.
            inner = subject.sink([&](const int& v) { events.push_back("inner" + std::to_string(v)); });
        } else {
            // Cancelling from its own callback ends only this subscription: "outer2" is already
            // recorded, `inner` still gets 2 in the same send, and 3 reaches `inner` alone.
            outer.cancel();
        }
    });
    subject.send(1);
    subject.send(2);
    subject.send(3);
    EXPECT_EQ(events, (Events{"outer1", "outer2", "inner2", "inner3"}));
}

namespace {

/// What subscriber "a" or "b" sends back into the subject when it receives a value, if anything.
using Reaction = std::function<std::optional<int>(char who, int value)>;

struct ReentrantCase {
    const char* name;
    // Must give nothing for some value in each chain it starts, since every answer is sent back
    // and handled in turn.
    Reaction reaction;
    // Values sent from outside any callback, one after the other.
    std::vector<int> sent;
    /// What every subscriber receives after the current value (if the subject has one).
    Events expected;
};

/// Subscribes "a" then "b" to `subject`, which react by sending into it; returns what each saw.
template <class Subject>
std::pair<Events, Events> runReentrant(const Subject& subject, const ReentrantCase& c)
{
    Events a;
    Events b;
    auto subscribe = [&](char who, Events& events) {
        // `who` is captured by value because it is a parameter that is gone once `subscribe`
        // returns, while the events it writes to belong to the caller and outlive the
        // subscription.
        return subject.sink([&subject, &events, who, &c](const int& value) {
            // Recorded before answering, so the list shows the order of receipt even if the answer
            // were delivered from within the nested send.
            events.push_back(std::to_string(value));
            if (auto answer = c.reaction(who, value)) {
                subject.send(*answer);
            }
        });
    };
    auto sa = subscribe('a', a);
    auto sb = subscribe('b', b);
    for (int value : c.sent) {
        subject.send(value);
    }
    return {a, b};
}

} // namespace

// A value sent from inside a callback is delivered once the current one has reached everyone,
// so all subscribers see one order and end on the last value.
TEST(Subjects, ReentrantSendsReachEveryoneInOneOrder)
{
    // The reactions give no answer to 0, so the initial value of a current-value subject starts no
    // chain. With "both answer 1", a queues 2 while handling 1 and b queues 3 when 1 reaches it,
    // giving 1, 2, 3. In the last case the outer send of 1 returns only after its answer 10 is
    // delivered, so 2 comes after 10, and 10 itself is not answered.
    const std::vector<ReentrantCase> cases = {
        {"a answers 1 with 2",
         [](char who, int v) { return who == 'a' && v == 1 ? std::optional(2) : std::nullopt; },
         {1},
         {"1", "2"}},
        {"b answers 1 with 2",
         [](char who, int v) { return who == 'b' && v == 1 ? std::optional(2) : std::nullopt; },
         {1},
         {"1", "2"}},
        {"both answer 1: a's answer first",
         [](char who, int v) { return v == 1 ? std::optional(who == 'a' ? 2 : 3) : std::nullopt; },
         {1},
         {"1", "2", "3"}},
        {"a counts up to 4 through its own answers",
         [](char who, int v) { return who == 'a' && v >= 1 && v < 4 ? std::optional(v + 1) : std::nullopt; },
         {1},
         {"1", "2", "3", "4"}},
        {"answers queue behind values sent later at the top",
         [](char who, int v) { return who == 'b' && v >= 1 && v < 10 ? std::optional(v * 10) : std::nullopt; },
         {1, 2},
         {"1", "10", "2", "20"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            PassthroughSubject<int> subject;
            const auto [a, b] = runReentrant(subject, c);
            EXPECT_EQ(a, c.expected);
            EXPECT_EQ(b, c.expected);
        }
        {
            CurrentValueSubject<int> subject(0);
            const auto [a, b] = runReentrant(subject, c);
            // Subscribing delivers the stored 0 first; from there the sequence must match that of
            // the passthrough subject.
            Events expected{"0"};
            expected.insert(expected.end(), c.expected.begin(), c.expected.end());
            EXPECT_EQ(a, expected);
            EXPECT_EQ(b, expected);
            EXPECT_EQ(std::to_string(subject.value()), expected.back());
        }
    }
}

TEST(Subjects, EventsArrivingDuringADeliveryKeepTheirPlaceInTheOrder)
{
    struct Case {
        const char* name;
        /// What "a" does while it handles 1, on the subject and with a new subscriber "c".
        std::function<void(CurrentValueSubject<int>&, const std::function<void()>& subscribeC)> onOne;
        Events a;
        Events c;
        // The stored value once the outer send of 1 has returned.
        int value;
    };
    // A joiner takes its place among the events already queued. Joining before 2 is sent gives it
    // 1, once only, and then 2; joining after 2 is sent gives it 2 alone. If a completion is
    // queued ahead of it, it gets just that, while the stored value stays 2 because the later 3 is
    // dropped.
    const std::vector<Case> cases = {
        {"c joins: it starts from the value being delivered",
         [](auto&, const auto& join) { join(); },
         {"0", "1"},
         {"1"},
         1},
        {"c joins, then 2 is sent",
         [](auto& s, const auto& join) {
             join();
             s.send(2);
         },
         {"0", "1", "2"},
         {"1", "2"},
         2},
        {"2 is sent, then c joins: its turn comes after 2",
         [](auto& s, const auto& join) {
             s.send(2);
             join();
         },
         {"0", "1", "2"},
         {"2"},
         2},
        {"2 is sent, then the subject completes, then c joins",
         [](auto& s, const auto& join) {
             s.send(2);
             s.send(Completion<Never>::finished());
             s.send(3); // after the completion: dropped
             join();
         },
         {"0", "1", "2", "finished"},
         {"finished"},
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CurrentValueSubject<int> subject(0);
        Recorder<int, Never> joiner;
        // Declared outside the callback so that the subscription made while handling 1 lasts until
        // the checks.
        AnyCancellable joined;
        Events a;
        auto sa = subject.sink([&](const Completion<Never>&) { a.push_back("finished"); },
                               [&](const int& value) {
                                   a.push_back(std::to_string(value));
                                   // Reacting to 1 alone keeps the initial 0 and the later 2 from
                                   // joining again.
                                   if (value == 1) {
                                       c.onOne(subject, [&] { joined = joiner.record(subject); });
                                   }
                               });
        subject.send(1);
        EXPECT_EQ(a, c.a);
        EXPECT_EQ(joiner.events, c.c);
        EXPECT_EQ(subject.value(), c.value);
    }
}

TEST(PassthroughSubject, ForwardsAnotherPublisherIntoItself)
{
    PassthroughSubject<int> subject;
    Recorder<int, Never> recorder;
    // Must come before the forwarding: `Just` emits as soon as it is subscribed to, and a
    // passthrough subject does not keep 7 for a later listener.
    auto listening = recorder.record(subject);
    auto forwarding = subject.subscribeTo(Just(7));
    EXPECT_EQ(recorder.events, (Events{"7", "finished"}));
}

TEST(CurrentValueSubject, StoresThenSendsAndGivesTheCurrentValueOnSubscribe)
{
    CurrentValueSubject<int> subject(1);
    EXPECT_EQ(subject.value(), 1);
    std::vector<int> seenInside;
    // Reads the subject from inside its own callback. The result 1, 2, 2 shows that the new value
    // is stored before it is delivered, unlike `Published`, whose reader still sees the previous
    // one.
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
    // Once finished, the subject no longer hands its current value to new subscribers, only the
    // completion.
    auto lateSubscription = late.record(subject);
    EXPECT_EQ(late.events, (Events{"finished"}));
}

// Values sent on a device thread, received on the main queue: all of them, in the order sent.
TEST(Subjects, SentFromAnotherThreadAndReceivedOnMainInOrder)
{
    Dispatch::VirtualTimeScheduler mainLoop;
    // Ties the main queue to a scheduler this test runs by hand, so work sent to it waits until
    // `runUntilIdle`.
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
    // Waiting here means all 500 sends are over before the queue runs. The list is still empty
    // afterwards, so nothing was delivered on the sending thread.
    device.join();
    EXPECT_TRUE(received.empty());
    mainLoop.runUntilIdle();
    // Stops the test on a wrong count, before the loop indexes `onMain` alongside `received`.
    ASSERT_EQ(received.size(), 500u);
    for (std::size_t i = 0; i < received.size(); ++i) {
        EXPECT_EQ(received[i], static_cast<int>(i));
        EXPECT_TRUE(onMain[i]);
    }
}

TEST(Subjects, ConcurrentSendersAreDeliveredOneAtATimeInTheSameOrderToAll)
{
    PassthroughSubject<int> subject;
    // Plain vectors without a lock: the test relies on the subject never running two deliveries at
    // once, even with four threads sending.
    std::vector<int> first;
    std::vector<int> second;
    auto s1 = subject.sink([&](const int& v) { first.push_back(v); });
    auto s2 = subject.sink([&](const int& v) { second.push_back(v); });
    {
        // Leaving this scope joins the senders, which must happen before the vectors are read.
        std::vector<std::jthread> senders;
        for (int t = 0; t < 4; ++t) {
            senders.emplace_back([&subject, t] {
                for (int i = 0; i < 200; ++i) {
                    // Makes each value unique to its sender and position, for example 3007 for
                    // thread 3 at step 7. The mix between threads varies from run to run, so the
                    // two lists are compared with each other.
                    subject.send(t * 1000 + i);
                }
            });
        }
    }
    EXPECT_EQ(first.size(), 800u);
    EXPECT_EQ(first, second);
}

// No lock is held while a subscriber runs, so subjects that feed each other cannot deadlock:
// not across two threads, and not through an operator that subscribes inside a delivery.
TEST(Subjects, SubjectsThatFeedEachOtherNeverDeadlock)
{
    static constexpr int rounds = 2000;
    // One send of 5 causes six deliveries, 5 down to 0, so two threads of 2000 rounds give 2 *
    // 2000 * 6 = 24000.
    static constexpr int depth = 5; // a value v is answered with v - 1 on the other subject, down to 0
    struct Case {
        const char* name;
        /// Runs the scenario; returns how many values were delivered in all.
        std::function<int()> run;
        int expected;
    };
    // Thread 1 sends on A, whose subscriber sends on B; thread 2 sends on B, whose subscriber
    // sends on A.
    auto twoThreads = [](auto makeSubject) {
        // `makeSubject` is copied because the returned function is kept in the table and runs
        // after `twoThreads` has returned.
        return [makeSubject] {
            auto a = makeSubject();
            auto b = makeSubject();
            // Atomic because the two subscribers can run on different threads at the same time.
            std::atomic<int> delivered{0};
            auto sa = a.sink([&](const int& v) {
                ++delivered;
                if (v > 0) {
                    b.send(v - 1);
                }
            });
            auto sb = b.sink([&](const int& v) {
                ++delivered;
                if (v > 0) {
                    a.send(v - 1);
                }
            });
            {
                // Releases both threads together so that their sends overlap. It is declared
                // before the threads, so they are joined before it is destroyed.
                std::latch start(2);
                auto feed = [&start](const auto& subject) {
                    start.arrive_and_wait();
                    for (int i = 0; i < rounds; ++i) {
                        subject.send(depth);
                    }
                };
                std::jthread one([&] { feed(a); });
                std::jthread two([&] { feed(b); });
            }
            return delivered.load();
        };
    };
    const std::vector<Case> cases = {
        {"passthrough subjects on two threads", twoThreads([] { return PassthroughSubject<int>(); }),
         2 * rounds * (depth + 1)},
        // Each subscriber also receives the initial 0 first.
        {"current-value subjects on two threads", twoThreads([] { return CurrentValueSubject<int>(0); }),
         2 * rounds * (depth + 1) + 2},
        {"switchToLatest: the outer subject is sent from inside the inner one's delivery",
         [] {
             PassthroughSubject<AnyPublisher<int, Never>> outer;
             PassthroughSubject<int> first;
             PassthroughSubject<int> second;
             int delivered = 0;
             auto subscription = outer.switchToLatest().sink([&](const int& v) {
                 ++delivered;
                 if (v == 1) {
                     // Switches to `second` while `first` is still delivering 1. Of the values
                     // sent, 1 and 3 get through, hence the expected count of 2.
                     outer.send(second);
                 }
             });
             outer.send(first);
             first.send(1);
             first.send(2); // replaced: not delivered
             second.send(3);
             return delivered;
         },
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A deadlock would show as a run that never returns, as nothing here sets a time limit;
        // the count catches lost or repeated values.
        EXPECT_EQ(c.run(), c.expected);
    }
}
