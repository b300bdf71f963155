/*
 * Chains the library's subjects, publishers and operators in one test, mainly to make the compiler
 * instantiate the templates with one another; the one value checked is what Published holds after
 * an assignment. Subscriptions go into a shared CancellableSet, and the subject sends its value
 * only after they are in place. The timed operators take a VirtualTimeScheduler, which the test
 * moves forward itself at the end.
 */
#include <string>

#include <gtest/gtest.h>

#include "Dispatch/Dispatch.h"
#include "Reactive/Reactive.h"

using namespace Reactive;

struct Err {
    int code = 0;
    friend bool operator==(const Err&, const Err&) = default;
};
struct Err2 {
    std::string text;
};

struct Model {
    int value = 0;
};

// Every public type and operator, chained once: the templates must compile and run together.
TEST(Api, EveryOperatorChainsAndInstantiates)
{
    Dispatch::VirtualTimeScheduler scheduler;
    PassthroughSubject<int> subject;
    PassthroughSubject<int, Err> failing;
    CurrentValueSubject<std::string> current("a");
    ObservableObjectPublisher willChange;
    Published<int> published(willChange, 3);
    // Locals are destroyed in reverse order, so the scheduler, the subjects and published,
    // declared above, are still alive when the set cancels what it holds.
    CancellableSet set;
    std::vector<int> seen;
    Model model;
    auto modelPtr = std::make_shared<Model>();

    subject.map([](const int& v) { return v * 2; }).sink([&](const int& v) { seen.push_back(v); }).store(set);
    failing.tryMap([](const int& v) -> std::expected<std::string, Err> { return std::to_string(v); })
        .sink([](const Completion<Err>&) {}, [](const std::string&) {})
        .store(set);
    // The subject cannot fail, but the std::expected returned by the lambda brings in Err, so this
    // sink takes a completion handler as well.
    subject.tryMap([](const int& v) -> std::expected<int, Err> { return v; })
        .sink([](const Completion<Err>&) {}, [](const int&) {})
        .store(set);
    subject.compactMap([](const int& v) -> std::optional<int> { return v; })
        .filter([](const int& v) { return v > 0; })
        .assign(&Model::value, model)
        .store(set);
    // The weak_ptr keeps the subscription from extending the model's lifetime; the member-pointer
    // form above takes the target by reference instead.
    subject.assignWeakly(&Model::value, std::weak_ptr<Model>(modelPtr)).store(set);
    subject.assign(published);
    subject.scan(0, [](int acc, int v) { return acc + v; })
        .reduce(0, [](int acc, int v) { return acc + v; })
        .sink([](const int&) {})
        .store(set);
    subject.flatMap([](const int& v) { return Just(v); }).sink([](const int&) {}).store(set);
    // The outer stream fails with Err and Just with Never, which join to Err. The 2 limits how
    // many inner publishers run at a time.
    failing.flatMap([](const int& v) { return Just(v); }, 2)
        .sink([](const Completion<Err>&) {}, [](const int&) {})
        .store(set);
    subject.map([](const int& v) { return Just(v).eraseToAnyPublisher(); })
        .switchToLatest()
        .sink([](const int&) {})
        .store(set);
    subject.combineLatest(current).sink([](const std::tuple<int, std::string>&) {}).store(set);
    subject.zip(current, subject).sink([](const std::tuple<int, std::string, int>&) {}).store(set);
    subject.merge(subject, Just(4)).sink([](const int&) {}).store(set);
    MergeMany<int, Never>({subject, subject}).collect().sink([](const std::vector<int>&) {}).store(set);
    // From collect(2) on, the element type is std::vector<int>, so removeDuplicates compares whole
    // vectors.
    subject.collect(2)
        .first()
        .last()
        .dropFirst()
        .prefix(3)
        .removeDuplicates()
        .sink([](const std::vector<int>&) {})
        .store(set);
    subject.first([](const int& v) { return v > 2; })
        .removeDuplicates([](const int& a, const int& b) { return a == b; })
        .prepend({1})
        .append({2})
        .ignoreOutput()
        .sink([](const int&) {})
        .store(set);
    subject.handleEvents({.receiveOutput = [](const int&) {}}).share().sink([](const int&) {}).store(set);
    // The handler's publisher decides the failure type that remains: Just leaves Never and a sink
    // with one callback, while Fail in the next chain turns Err into Err2.
    failing.catchError([](const Err&) { return Just(1); }).sink([](const int&) {}).store(set);
    failing.catchError([](const Err& e) { return Fail<int, Err2>(Err2{std::to_string(e.code)}); })
        .sink([](const Completion<Err2>&) {}, [](const int&) {})
        .store(set);
    failing.replaceError(0).sink([](const int&) {}).store(set);
    failing.mapError([](const Err& e) { return Err2{std::to_string(e.code)}; })
        .retry(2)
        .sink([](const Completion<Err2>&) {}, [](const int&) {})
        .store(set);
    // Raises the subject's failure type from Never to Err, so both merged streams have the same
    // one.
    subject.setFailureType<Err>().merge(failing).sink([](const Completion<Err>&) {}, [](const int&) {}).store(set);
    subject.receiveOn(scheduler)
        .subscribeOn(scheduler)
        .delay(std::chrono::seconds(1), scheduler)
        .debounce(std::chrono::seconds(1), scheduler)
        .throttle(std::chrono::seconds(1), scheduler, true)
        .timeout(std::chrono::seconds(1), scheduler)
        .sink([](const int&) {})
        .store(set);
    // A stream that can fail may pass a function that makes the error to report on a timeout; the
    // chain above, which cannot fail, passes none.
    failing.timeout(std::chrono::seconds(1), scheduler, [] { return Err{1}; })
        .sink([](const Completion<Err>&) {}, [](const int&) {})
        .store(set);
    TimerPublisher(std::chrono::seconds(1), scheduler).sink([](const Dispatch::TimePoint&) {}).store(set);
    Future<int, Err>([](auto promise) { promise(1); })
        .sink([](const Completion<Err>&) {}, [](const int&) {})
        .store(set);
    Future<int, Never>([](auto promise) { promise(1); }).sink([](const int&) {}).store(set);
    Deferred([] { return Just(1).eraseToAnyPublisher(); }).sink([](const int&) {}).store(set);
    Empty<int>().sink([](const int&) {}).store(set);
    Empty<int, Err>(false).sink([](const Completion<Err>&) {}, [](const int&) {}).store(set);
    willChange.sink([](const Void&) {}).store(set);
    published.publisher().sink([](const int&) {}).store(set);
    auto forward = current.subscribeTo(Just(std::string("b")));
    AnyPublisher<int, Never> defaulted;
    defaulted.sink([](const int&) {}).store(set);
    subject.send(1);
    published = 4;
    EXPECT_EQ(*published, 4);
    // The timed stages use one second each. Even the four chained above add up to 4 s, so 5 s
    // gives them time to fire.
    scheduler.advance(std::chrono::seconds(5));
}
