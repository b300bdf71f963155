/*
 * Checks the operators by feeding values and completions into subjects and comparing the recorded
 * events, written as strings, with the expected list. Operators with one input are table rows:
 * chain() builds the publisher, subscribes a recorder, feeds the inputs and returns the events.
 * Operators that join several streams, share one or depend on cancellation have tests of their
 * own, where the order of the sends is the point. Subscriptions are kept in locals throughout,
 * because destroying one cancels it.
 */
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "Reactive/Reactive.h"
#include "support/Recorder.h"

using namespace Reactive;
using namespace ReactiveTest;

namespace {

using Source = PassthroughSubject<int, TestError>;
using Stream = AnyPublisher<int, TestError>;

/// One input of a table case: a value, "finish" or a failure.
struct Input {
    std::variant<int, Completion<TestError>> event;
    // Implicit on purpose, so a table can list plain numbers next to finish, as in {1, 2, finish}.
    Input(int value) : event(value) {} // NOLINT: tables read better without wrapping
    static Input finish() { return Input(Completion<TestError>::finished()); }
    static Input fail(int code) { return Input(Completion<TestError>::failure(TestError{code})); }

private:
    // Private, so that a completion can only be made through finish() or fail().
    explicit Input(Completion<TestError> completion) : event(completion) {}
};

// Sends the whole list even when the chain has already ended. Rows use this to show that later
// inputs are ignored, such as the 2 after the failing -3 in the tryMap row.
void feed(const Source& source, const std::vector<Input>& inputs)
{
    for (const auto& input : inputs) {
        if (const auto* value = std::get_if<int>(&input.event)) {
            source.send(*value);
        } else {
            source.send(std::get<Completion<TestError>>(input.event));
        }
    }
}

// One table row. The function type hides the publisher's own type, so chains with different
// outputs and failure types fit in the same vector.
struct Case {
    std::string name;
    /// Builds the chain under test on the source and subscribes a recorder; returns the events.
    std::function<Events(const Source&, const std::vector<Input>&)> run;
    std::vector<Input> inputs;
    Events expected;
};

/// A case whose chain ends in a publisher of type P; the recorder is subscribed before feeding.
template <class Chain>
std::function<Events(const Source&, const std::vector<Input>&)> chain(Chain build)
{
    // Holds a copy of the builder, because the returned function is stored in a table and runs
    // after chain() has returned.
    return [build](const Source& source, const std::vector<Input>& inputs) {
        auto publisher = build(Stream(source));
        using P = decltype(publisher);
        // The recorder takes its types from the finished chain, so a row may change the value
        // type, as collect does, or lose the failure type, as replaceError does.
        Recorder<typename P::Output, typename P::Failure> recorder;
        // Must live until feed() is done; dropping it earlier would cancel the chain and lose the
        // events.
        auto subscription = recorder.record(publisher);
        feed(source, inputs);
        return recorder.events;
    };
}

const Input finish = Input::finish();

} // namespace

TEST(Operators, TransformSelectAndCollect)
{
    // Some rows worth tracing: scan starts from 100 but does not publish it, so 1 and 2 give 101
    // and 103. removeDuplicates compares neighbours only, so 1,1,2,2,1 keeps its last 1. With the
    // predicate a / 10 == b / 10, 11 and 12 both give 1 and count as equal, while 21 gives 2 and
    // passes.
    const std::vector<Case> cases = {
        {"map",
         chain([](Stream s) { return s.map([](const int& v) { return v * 10; }); }),
         {1, 2, finish},
         {"10", "20", "finished"}},
        {"map passes a failure",
         chain([](Stream s) { return s.map([](const int& v) { return v; }); }),
         {1, Input::fail(7)},
         {"1", "error7"}},
        {"tryMap fails on an unexpected result and stops",
         chain([](Stream s) {
             return s.tryMap([](const int& v) -> std::expected<std::string, TestError> {
                 if (v < 0) {
                     // The value becomes the error code, so -3 shows up as "error-3" and the 2
                     // behind it is never converted.
                     return std::unexpected(TestError{v});
                 }
                 return std::to_string(v) + "!";
             });
         }),
         {1, -3, 2, finish},
         {"1!", "error-3"}},
        {"compactMap drops nullopt",
         chain([](Stream s) {
             // Odd values give nullopt and vanish, even ones are halved: 1,2,3,4 becomes 1,2.
             return s.compactMap([](const int& v) { return v % 2 == 0 ? std::optional<int>(v / 2) : std::nullopt; });
         }),
         {1, 2, 3, 4, finish},
         {"1", "2", "finished"}},
        {"filter",
         chain([](Stream s) { return s.filter([](const int& v) { return v > 1; }); }),
         {1, 2, 3, finish},
         {"2", "3", "finished"}},
        {"scan",
         chain([](Stream s) { return s.scan(100, [](int acc, int v) { return acc + v; }); }),
         {1, 2, finish},
         {"101", "103", "finished"}},
        {"reduce publishes once at the end",
         chain([](Stream s) { return s.reduce(0, [](int acc, int v) { return acc + v; }); }),
         {1, 2, 3, finish},
         {"6", "finished"}},
        {"reduce publishes nothing on failure",
         chain([](Stream s) { return s.reduce(0, [](int acc, int v) { return acc + v; }); }),
         {1, Input::fail(1)},
         {"error1"}},
        {"collect all", chain([](Stream s) { return s.collect(); }), {1, 2, 3, finish}, {"[1,2,3]", "finished"}},
        {"collect of nothing is an empty vector",
         chain([](Stream s) { return s.collect(); }),
         {finish},
         {"[]", "finished"}},
        {"collect by count keeps the short rest",
         chain([](Stream s) { return s.collect(2); }),
         {1, 2, 3, finish},
         {"[1,2]", "[3]", "finished"}},
        {"first finishes at once", chain([](Stream s) { return s.first(); }), {5, 6, finish}, {"5", "finished"}},
        {"first(where:)",
         chain([](Stream s) { return s.first([](const int& v) { return v > 5; }); }),
         {5, 6, 7},
         {"6", "finished"}},
        {"first of nothing", chain([](Stream s) { return s.first(); }), {finish}, {"finished"}},
        {"last", chain([](Stream s) { return s.last(); }), {1, 2, finish}, {"2", "finished"}},
        {"dropFirst", chain([](Stream s) { return s.dropFirst(2); }), {1, 2, 3, finish}, {"3", "finished"}},
        {"prefix", chain([](Stream s) { return s.prefix(2); }), {1, 2, 3}, {"1", "2", "finished"}},
        {"removeDuplicates keeps changes only",
         chain([](Stream s) { return s.removeDuplicates(); }),
         {1, 1, 2, 2, 1, finish},
         {"1", "2", "1", "finished"}},
        {"removeDuplicates by predicate",
         chain(
             [](Stream s) { return s.removeDuplicates([](const int& a, const int& b) { return a / 10 == b / 10; }); }),
         {11, 12, 21, finish},
         {"11", "21", "finished"}},
        {"prepend and append",
         chain([](Stream s) { return s.prepend({-1}).append({99}); }),
         {1, finish},
         {"-1", "1", "99", "finished"}},
        {"append skipped on failure",
         chain([](Stream s) { return s.append({99}); }),
         {1, Input::fail(2)},
         {"1", "error2"}},
        {"ignoreOutput", chain([](Stream s) { return s.ignoreOutput(); }), {1, 2, finish}, {"finished"}},
        {"replaceError",
         chain([](Stream s) { return s.replaceError(-1); }),
         {1, Input::fail(4), 2},
         {"1", "-1", "finished"}},
        {"mapError",
         chain([](Stream s) { return s.mapError([](const TestError& e) { return TestError{e.code + 100}; }); }),
         {Input::fail(1)},
         {"error101"}},
        {"catch continues with the handler's publisher",
         chain([](Stream s) {
             // Failure 21 becomes the value 42, and the stream then ends with this Just. The 5 fed
             // afterwards belongs to the failed source and does not appear.
             return s.catchError([](const TestError& e) { return Just(e.code * 2).setFailureType<TestError>(); });
         }),
         {1, Input::fail(21), 5},
         {"1", "42", "finished"}},
        {"catch into a publisher that cannot fail",
         chain([](Stream s) { return s.catchError([](const TestError&) { return Just(0); }); }),
         {Input::fail(3)},
         {"0", "finished"}},
        {"catch passes finished",
         chain([](Stream s) { return s.catchError([](const TestError&) { return Just(0); }); }),
         {1, finish},
         {"1", "finished"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new subject for each row, since a row may finish or fail the one it gets.
        Source source;
        EXPECT_EQ(c.run(source, c.inputs), c.expected);
    }
}

// The hooks sit upstream of the sink and write to one list, so the test checks their order as well
// as their calls. There is no "completion" because the subscription is cancelled before the source
// ends, and 2 is sent too late to be seen.
TEST(Operators, HandleEventsSeesEverythingIncludingCancel)
{
    Source source;
    Events seen;
    auto subscription =
        Stream(source)
            .handleEvents({.receiveSubscription = [&] { seen.push_back("subscribed"); },
                           .receiveOutput = [&](const int& v) { seen.push_back("out" + std::to_string(v)); },
                           .receiveCompletion = [&](const Completion<TestError>&) { seen.push_back("completion"); },
                           .receiveCancel = [&] { seen.push_back("cancel"); }})
            .sink([](const Completion<TestError>&) {}, [](const int&) {});
    source.send(1);
    subscription.cancel();
    source.send(2);
    EXPECT_EQ(seen, (Events{"subscribed", "out1", "cancel"}));
}

TEST(Operators, RetrySubscribesAgainOnFailure)
{
    // With n retries the source is subscribed to at most n + 1 times. Two retries survive two
    // failures, since the third attempt gives "ok"; with three failures the third attempt is the
    // last, and its error3 gets through.
    struct RetryCase {
        std::size_t retries;
        int failuresBeforeSuccess;
        Events expected;
    };
    const std::vector<RetryCase> cases = {
        {0, 1, {"error1"}},
        {2, 2, {"ok", "finished"}},
        {2, 3, {"error3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.retries);
        int attempts = 0;
        // Deferred runs this again for each subscription, so attempts counts how often retry
        // subscribed. The return type is spelled out because the two branches return different
        // publisher types.
        auto flaky = Deferred([&]() -> AnyPublisher<std::string, TestError> {
            ++attempts;
            if (attempts <= c.failuresBeforeSuccess) {
                // Uses the attempt number as the error code, so the recorded event tells which
                // attempt's failure was passed on.
                return Fail<std::string, TestError>(TestError{attempts});
            }
            return Just(std::string("ok")).setFailureType<TestError>();
        });
        Recorder<std::string, TestError> recorder;
        auto subscription = recorder.record(flaky.retry(c.retries));
        EXPECT_EQ(recorder.events, c.expected);
    }
}

TEST(Operators, MergeCombineLatestAndZip)
{
    PassthroughSubject<int, TestError> a;
    PassthroughSubject<std::string, TestError> b;
    PassthroughSubject<int, TestError> c;

    Recorder<int, TestError> merged;
    Recorder<std::tuple<int, std::string>, TestError> latest;
    Recorder<std::tuple<int, std::string>, TestError> zipped;
    // The three operators listen to the same subject a, so one series of sends shows how
    // differently they treat it.
    auto s1 = merged.record(a.merge(c));
    auto s2 = latest.record(a.combineLatest(b));
    auto s3 = zipped.record(a.zip(b));

    a.send(1);
    // For combineLatest this replaces the 1, as b has no value yet; for zip it queues behind the
    // 1. The "x" sent below therefore gives (2,x) in one and (1,x) in the other.
    a.send(2);
    c.send(100);
    b.send("x");
    a.send(3);
    b.send("y");
    // Ends none of the three by itself: merge still listens to c, combineLatest goes on using the
    // last 3, and zip has that 3 waiting for a partner.
    a.send(Completion<TestError>::finished());
    b.send("z");
    c.send(Completion<TestError>::finished());

    EXPECT_EQ(merged.events, (Events{"1", "2", "100", "3", "finished"}));
    EXPECT_EQ(latest.events, (Events{"(2,x)", "(3,x)", "(3,y)", "(3,z)"}));
    // zip pairs in order: (1,x), (2,y); a finished with 3 queued and b gives z: (3,z), then it
    // can never pair again.
    EXPECT_EQ(zipped.events, (Events{"(1,x)", "(2,y)", "(3,z)", "finished"}));
    // With a already finished, this is the last open input, and only now does combineLatest
    // finish.
    b.send(Completion<TestError>::finished());
    EXPECT_EQ(latest.events.back(), "finished");
}

TEST(Operators, MergeEndsOnTheFirstFailureAndMergeManyOfNothingFinishes)
{
    PassthroughSubject<int, TestError> a;
    PassthroughSubject<int, TestError> b;
    Recorder<int, TestError> merged;
    auto subscription = merged.record(MergeMany<int, TestError>({a, b}));
    a.send(1);
    // A failure ends the merged stream at once, unlike a normal finish, which waits for the other
    // inputs. The 2 sent by the still open a is dropped.
    b.send(Completion<TestError>::failure(TestError{9}));
    a.send(2);
    EXPECT_EQ(merged.events, (Events{"1", "error9"}));
    EXPECT_FALSE(merged.events.empty());

    Recorder<int, TestError> none;
    // With no inputs there is nothing to wait for, so the stream finishes on subscription.
    auto empty = none.record(MergeMany<int, TestError>(std::vector<AnyPublisher<int, TestError>>{}));
    EXPECT_EQ(none.events, (Events{"finished"}));
}

TEST(Operators, FlatMapMergesInnerPublishersAndWaitsForAllToFinish)
{
    Source outer;
    // The lambda below returns these subjects by value. The later sends on the originals still
    // have to reach the subscriber, so the test relies on copies of a subject sharing their
    // subscribers.
    std::vector<PassthroughSubject<std::string, TestError>> inners(3);
    Recorder<std::string, TestError> recorder;
    auto subscription =
        recorder.record(Stream(outer).flatMap([&](const int& i) { return inners[static_cast<std::size_t>(i)]; }));
    outer.send(0);
    outer.send(1);
    // The second inner sends first, and its value comes out first: merging follows the order of
    // the sends, not the order in which the inners were opened.
    inners[1].send("b1");
    inners[0].send("a1");
    // The outer stream may end while inners are open. The result still carries "b2" and finishes
    // only when the last open inner does.
    outer.send(Completion<TestError>::finished());
    inners[0].send(Completion<TestError>::finished());
    inners[1].send("b2");
    EXPECT_EQ(recorder.events, (Events{"b1", "a1", "b2"}));
    inners[1].send(Completion<TestError>::finished());
    EXPECT_EQ(recorder.events.back(), "finished");
}

TEST(Operators, FlatMapWithMaxPublishersQueuesLaterValues)
{
    Source outer;
    std::vector<PassthroughSubject<int, TestError>> inners(3);
    std::vector<int> subscribedTo;
    Recorder<int, TestError> recorder;
    auto subscription = recorder.record(Stream(outer).flatMap(
        [&](const int& i) {
            // Notes when the transform is called, which shows that a value over the limit waits
            // untransformed rather than as an unused publisher.
            subscribedTo.push_back(i);
            return inners[static_cast<std::size_t>(i)];
        },
        1));
    // With a limit of 1, value 0 takes the only slot while 1 and 2 wait in line. Each inner that
    // finishes frees the slot for the next, so subscribedTo grows from {0} to {0, 1} to {0, 1, 2}.
    outer.send(0);
    outer.send(1);
    outer.send(2);
    EXPECT_EQ(subscribedTo, (std::vector<int>{0}));
    inners[0].send(Completion<TestError>::finished());
    EXPECT_EQ(subscribedTo, (std::vector<int>{0, 1}));
    inners[1].send(11);
    inners[1].send(Completion<TestError>::finished());
    EXPECT_EQ(subscribedTo, (std::vector<int>{0, 1, 2}));
    // No "finished" here, because neither the outer subject nor the third inner has ended.
    EXPECT_EQ(recorder.events, (Events{"11"}));
}

TEST(Operators, FlatMapFailureOfAnInnerEndsEverything)
{
    Source outer;
    PassthroughSubject<int, TestError> inner;
    Recorder<int, TestError> recorder;
    auto subscription = recorder.record(Stream(outer).flatMap([&](const int&) { return inner; }));
    outer.send(0);
    inner.send(Completion<TestError>::failure(TestError{5}));
    // Comes after the failure has ended the result, so it must add no event, even though the outer
    // subject itself is still open.
    outer.send(1);
    EXPECT_EQ(recorder.events, (Events{"error5"}));
}

TEST(Operators, SwitchToLatestFollowsOnlyTheNewestInner)
{
    PassthroughSubject<AnyPublisher<int, TestError>, TestError> outer;
    PassthroughSubject<int, TestError> first;
    PassthroughSubject<int, TestError> second;
    Recorder<int, TestError> recorder;
    bool firstCancelled = false;
    auto subscription = recorder.record(outer.switchToLatest());
    // The cancel hook is attached to the inner publisher, so firstCancelled shows that the switch
    // really cancels the old inner and does not merely ignore its values.
    outer.send(first.handleEvents({.receiveCancel = [&] { firstCancelled = true; }}));
    first.send(1);
    outer.send(second);
    first.send(2);                                            // replaced: ignored
    first.send(Completion<TestError>::failure(TestError{1})); // replaced: ignored
    second.send(3);
    // The end of the outer stream alone does not finish the result, because the current inner may
    // still send; it finishes with second below.
    outer.send(Completion<TestError>::finished());
    EXPECT_TRUE(firstCancelled);
    second.send(Completion<TestError>::finished());
    EXPECT_EQ(recorder.events, (Events{"1", "3", "finished"}));
}

TEST(Operators, ShareSubscribesUpstreamOnceAndLetsGoWithTheLastSubscriber)
{
    int subscriptions = 0;
    int cancels = 0;
    PassthroughSubject<int> source;
    // The hooks are placed before share(), so they count subscriptions to the source and not the
    // recorders that join the shared publisher.
    auto shared =
        source.handleEvents({.receiveSubscription = [&] { ++subscriptions; }, .receiveCancel = [&] { ++cancels; }})
            .share();
    Recorder<int, Never> one;
    Recorder<int, Never> two;
    auto s1 = one.record(shared);
    auto s2 = two.record(shared);
    source.send(1);
    EXPECT_EQ(subscriptions, 1);
    // One subscriber is left, so the upstream must stay: cancels is still 0 after the next send,
    // and two receives the 2.
    s1.cancel();
    source.send(2);
    EXPECT_EQ(cancels, 0);
    s2.cancel();
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(one.events, (Events{"1"}));
    EXPECT_EQ(two.events, (Events{"1", "2"}));
    // A subscriber that comes after the last one has left starts the upstream again, as it was
    // cancelled and never completed.
    auto s3 = one.record(shared);
    EXPECT_EQ(subscriptions, 2);
}

// Once the upstream has completed, the share keeps only that completion: a late subscriber
// does not run the upstream again (a shared request is not sent twice), and the upstream with
// what it captured is let go, also while the shared publisher is still held.
TEST(Operators, ShareAfterCompletionGivesOnlyTheCompletionAndLetsGoOfTheUpstream)
{
    struct Case {
        const char* name;
        /// The upstream; `finish` ends it when it has not ended on its own at subscription.
        std::function<Stream(Source&)> upstream;
        // Empty for the upstream that has already ended on its own, which leaves nothing for the
        // test to send.
        std::optional<Completion<TestError>> finish;
        Events first;
        Events late;
    };
    const std::vector<Case> cases = {
        {"an upstream that finishes at once",
         [](Source&) { return Just(1).setFailureType<TestError>(); },
         std::nullopt,
         {"1", "finished"},
         {"finished"}},
        {"an upstream that finishes later",
         [](Source& s) { return Stream(s); },
         Completion<TestError>::finished(),
         {"finished"},
         {"finished"}},
        {"an upstream that fails later",
         [](Source& s) { return Stream(s); },
         Completion<TestError>::failure(TestError{7}),
         {"error7"},
         {"error7"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Source source;
        int starts = 0;
        // Stands for whatever an upstream captures. After the reset further down, the copy in the
        // Deferred closure is the only strong owner, so watch shows when that closure is
        // destroyed.
        auto captured = std::make_shared<int>(0);
        std::weak_ptr<int> watch = captured;
        // Both recorders are declared outside the block, so their events can be compared after the
        // shared publisher and the subscriptions are gone.
        Recorder<int, TestError> first;
        Recorder<int, TestError> late;
        {
            auto shared = Deferred([&starts, &source, &c, captured] {
                              ++starts;
                              return c.upstream(source);
                          }).share();
            captured.reset();
            auto s1 = first.record(shared);
            if (c.finish) {
                source.send(*c.finish);
            }
            auto s2 = late.record(shared);
            // Checked after the late subscriber has joined: still one start, so it was given the
            // stored completion and not a new run.
            EXPECT_EQ(starts, 1);
            // The shared publisher is still in scope here, so the release must come from the
            // completion and not from its destruction.
            EXPECT_TRUE(watch.expired()) << "the completed upstream is still held";
        }
        EXPECT_TRUE(watch.expired()) << "the share and its upstream keep each other alive";
        EXPECT_EQ(first.events, c.first);
        EXPECT_EQ(late.events, c.late);
    }
}

TEST(Operators, JustEmptyFailAndDeferred)
{
    Recorder<int, Never> just;
    auto s1 = just.record(Just(3));
    EXPECT_EQ(just.events, (Events{"3", "finished"}));

    Recorder<int, Never> empty;
    auto s2 = empty.record(Empty<int>());
    EXPECT_EQ(empty.events, (Events{"finished"}));
    Recorder<int, Never> never;
    // The false argument asks for a stream that does not complete, so nothing at all is recorded.
    // A default-constructed AnyPublisher, by contrast, finishes at once like Empty<int>().
    auto s3 = never.record(Empty<int>(false));
    EXPECT_TRUE(never.events.empty());
    Recorder<int, Never> defaulted;
    auto s4 = defaulted.record(AnyPublisher<int, Never>());
    EXPECT_EQ(defaulted.events, (Events{"finished"}));

    Recorder<int, TestError> fail;
    auto s5 = fail.record(Fail<int, TestError>(TestError{8}));
    EXPECT_EQ(fail.events, (Events{"error8"}));

    int made = 0;
    // Runs once for each subscriber, so the two recorders below get 1 and 2 rather than a shared
    // value.
    auto deferred = Deferred([&] {
        ++made;
        return Just(made).eraseToAnyPublisher();
    });
    EXPECT_EQ(made, 0);
    Recorder<int, Never> d1;
    Recorder<int, Never> d2;
    auto s6 = d1.record(deferred);
    auto s7 = d2.record(deferred);
    EXPECT_EQ(d1.events, (Events{"1", "finished"}));
    EXPECT_EQ(d2.events, (Events{"2", "finished"}));
}

TEST(Operators, AssignWritesToAMemberAndSkipsAGoneWeakTarget)
{
    struct Target {
        int value = 0;
    };
    PassthroughSubject<int> source;
    Target byReference;
    auto held = std::make_shared<Target>();
    // Takes the target by reference, so the target has to outlive the subscription. It does here,
    // as s1 is declared later and destroyed first.
    auto s1 = source.assign(&Target::value, byReference);
    auto s2 = source.assignWeakly(&Target::value, std::weak_ptr<Target>(held));
    source.send(4);
    EXPECT_EQ(byReference.value, 4);
    EXPECT_EQ(held->value, 4);
    // held is the only strong owner, since assignWeakly was given just a weak_ptr, so this
    // destroys the target while its subscription is still active.
    held.reset();
    source.send(5); // the weak target is gone: nothing to write, no crash
    EXPECT_EQ(byReference.value, 5);
}

TEST(Producer, StartsPerSubscriberAndStopsItsWorkOnCancelOrEnd)
{
    // Shared by the test, the start function and the teardown callbacks, so the test can count
    // starts and stops and send through the emitter from outside.
    struct Work {
        int started = 0;
        int stopped = 0;
        std::optional<Emitter<int, TestError>> emitter;
    };
    auto work = std::make_shared<Work>();
    Producer<int, TestError> producer([work](Emitter<int, TestError> emitter) {
        ++work->started;
        // Keeps the emitter beyond the start function. The second subscription replaces it, so
        // later sends go to finished and not to the cancelled recorder.
        work->emitter = emitter;
        // What start returns is the teardown for that one subscription. It runs either on cancel
        // or when the stream ends, which gives the counts 1 and then 2 below.
        return AnyCancellable([work] { ++work->stopped; });
    });
    EXPECT_EQ(work->started, 0); // lazy

    Recorder<int, TestError> cancelled;
    auto s1 = cancelled.record(producer);
    EXPECT_EQ(work->started, 1);
    work->emitter->send(1);
    s1.cancel();
    EXPECT_EQ(work->stopped, 1);
    EXPECT_TRUE(work->emitter->isCancelled());
    work->emitter->send(2); // after cancel: dropped
    EXPECT_EQ(cancelled.events, (Events{"1"}));

    Recorder<int, TestError> finished;
    auto s2 = finished.record(producer);
    work->emitter->send(3);
    // Ends the stream from the producer's side: the teardown runs although s2 was never cancelled,
    // and the 5 sent next is dropped.
    work->emitter->send(Completion<TestError>::failure(TestError{4}));
    work->emitter->send(5);
    EXPECT_EQ(finished.events, (Events{"3", "error4"}));
    EXPECT_EQ(work->stopped, 2); // released at the end
    work->emitter.reset();

    // Work that ends inside start() is released at once.
    int syncStopped = 0;
    // The completion is sent before the teardown has been returned, so the producer can only run
    // it once this function is back.
    Producer<int, Never> immediate([&](Emitter<int, Never> emitter) {
        emitter.send(9);
        emitter.send(Completion<Never>::finished());
        return AnyCancellable([&] { ++syncStopped; });
    });
    Recorder<int, Never> sync;
    auto s3 = sync.record(immediate);
    EXPECT_EQ(sync.events, (Events{"9", "finished"}));
    // s3 is still alive, so the single stop comes from the completion and not from the
    // subscription being destroyed.
    EXPECT_EQ(syncStopped, 1);
}
