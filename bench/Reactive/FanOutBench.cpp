// One value through `map` to ten subscribers: the cost of a typical published change reaching
// the screens that watch it. Goal: under 200 ns per value sent.

#include <latch>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "Dispatch/VirtualTimeScheduler.h"
#include "Reactive/Reactive.h"

namespace {

void mapToTenSubscribers(benchmark::State& state)
{
    Reactive::PassthroughSubject<int> subject;
    const auto mapped = subject.map([](const int& value) { return value * 2; });
    std::int64_t sum = 0;
    Reactive::CancellableSet subscriptions;
    for (int i = 0; i < 10; ++i) {
        mapped.sink([&sum](const int& value) { sum += value; }).store(subscriptions);
    }
    int value = 0;
    for (auto _ : state) {
        subject.send(++value);
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(mapToTenSubscribers);

// The same once the process has a second thread, as the program always has: each sink's entry
// and exit then costs a locked instruction (in a one-thread process neither the sinks nor the C
// library's mutexes need one). Registered last: from then on every benchmark runs that way.
void mapToTenSubscribersWithOtherThreads(benchmark::State& state)
{
    static std::latch started(1);
    static std::jthread other([] { started.count_down(); });
    started.wait();
    mapToTenSubscribers(state);
}

// The same through a Published property (will-change, deliver, store).
void publishedToTenSubscribers(benchmark::State& state)
{
    Reactive::ObservableObjectPublisher objectWillChange;
    Reactive::Published<int> property(objectWillChange, 0);
    std::int64_t sum = 0;
    Reactive::CancellableSet subscriptions;
    for (int i = 0; i < 10; ++i) {
        property.publisher()
            .map([](const int& value) { return value * 2; })
            .sink([&sum](const int& value) { sum += value; })
            .store(subscriptions);
    }
    int value = 0;
    for (auto _ : state) {
        property = ++value;
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(publishedToTenSubscribers);

// A value hopping to the main loop: receiveOn plus one loop turn.
void receiveOnOneTurn(benchmark::State& state)
{
    Dispatch::VirtualTimeScheduler loop;
    Reactive::PassthroughSubject<int> subject;
    std::int64_t sum = 0;
    auto subscription = subject.receiveOn(loop).sink([&sum](const int& value) { sum += value; });
    int value = 0;
    for (auto _ : state) {
        subject.send(++value);
        loop.runOneTurn();
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(receiveOnOneTurn);
BENCHMARK(mapToTenSubscribersWithOtherThreads);

} // namespace
