// Goals (release build):
// - the per-second step at hour 3 (10,800 samples already recorded): calories, then one sample
//   handed to the recorder and taken by the store's queue, in under 50 µs;
// - normalized power, intensity factor and training stress of a 6-hour ride in under 1 ms, linear
//   in the ride's length (1 h, 3 h and 6 h are shown, the 6-hour one with its goal, "goal_us",
//   beside it; and again with the samples out of time order).
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "Analytics/TrainingStressScore.h"
#include "Dispatch/DispatchQueue.h"
#include "Dispatch/VirtualTimeScheduler.h"
#include "TestSupport/WaitOnQueue.h"
#include "UseCases/HelperIntensityFactor.h"
#include "VexloContainer/Activity.h"
#include "VexloContainer/ManagerContainer.h"
#include "VexloContainer/ObjectContext.h"
#include "VexloContainer/Sample.h"
#include "Workout/ActivityInGameController.h"
#include "Workout/CaloriesController.h"

namespace {

using namespace std::chrono_literals;

constexpr std::int64_t sixHours = 21'600;

std::vector<std::shared_ptr<VexloContainer::Sample>> ride(std::int64_t seconds)
{
    std::vector<std::shared_ptr<VexloContainer::Sample>> samples;
    samples.reserve(static_cast<std::size_t>(seconds));
    for (std::int64_t second = 1; second <= seconds; ++second) {
        auto sample = VexloContainer::Sample::create();
        sample->setTimeMiliseconds(second * 1000);
        sample->setPower(150 + (second * 37) % 200);
        samples.push_back(std::move(sample));
    }
    return samples;
}

void measureTrainingFigures(benchmark::State& state,
                            const std::vector<std::shared_ptr<VexloContainer::Sample>>& samples)
{
    for (auto _ : state) {
        const float factor = VexloUseCases::HelperIntensityFactor::intensityFactor(samples, 250.0f);
        benchmark::DoNotOptimize(VexloAnalytics::trainingStressScore(samples, factor));
    }
    state.SetComplexityN(static_cast<std::int64_t>(samples.size()));
}

void trainingFigures(benchmark::State& state)
{
    measureTrainingFigures(state, ride(state.range(0)));
    if (state.range(0) == sixHours) {
        state.counters["goal_us"] = 1000.0;
    }
}
BENCHMARK(trainingFigures)
    ->Arg(3600)
    ->Arg(10'800)
    ->Arg(sixHours)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

/// The same rides with their samples out of time order (every two neighbours swapped): the
/// figures need no sort for them either.
void trainingFiguresOutOfOrder(benchmark::State& state)
{
    auto samples = ride(state.range(0));
    for (std::size_t i = 1; i < samples.size(); i += 2) {
        std::swap(samples[i - 1], samples[i]);
    }
    measureTrainingFigures(state, samples);
}
BENCHMARK(trainingFiguresOutOfOrder)
    ->Arg(3600)
    ->Arg(10'800)
    ->Arg(sixHours)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

class CreateActivity final : public VexloWorkout::ActivityInGameUseCases {
public:
    std::shared_ptr<VexloContainer::Activity>
    createLocalActivity(const std::shared_ptr<VexloContainer::ObjectContext>& context) override
    {
        auto activity = VexloContainer::Activity::create(context);
        activity->setUserUpf(250);
        activity->setStartTime1970(VexloContainer::Date(1'700'000'000s));
        return activity;
    }
    void sendFinishEvent(const std::shared_ptr<VexloContainer::Activity>&, std::int64_t, bool) override {}
    void uploadActivity(const std::shared_ptr<VexloContainer::Activity>&) override {}
    void deleteLocalActivity(const std::shared_ptr<VexloContainer::Activity>&) override {}
    void clearTimedEvents() override {}
};

void perSecondStepAtHourThree(benchmark::State& state)
{
    Dispatch::VirtualTimeScheduler scheduler;
    auto binding = Dispatch::DispatchQueue::bindMain(scheduler);
    if (!binding) {
        state.SkipWithError("the main queue is bound elsewhere");
        return;
    }
    VexloContainer::ManagerContainer store("vexlo3");
    auto cancellable =
        store.prepare(std::filesystem::temp_directory_path(), true).sink([](const auto&) {}, [](const auto&) {});
    auto context = store.newBackgroundContext();
    if (!context) {
        state.SkipWithError("the store did not open");
        return;
    }
    auto recorder =
        VexloWorkout::ActivityInGameController::make(scheduler, context, true, std::make_shared<CreateActivity>());
    VexloWorkout::CaloriesController calories(true, VexloWorkout::CaloriesController::Gender::male, 35, 75);
    std::int64_t second = 0;
    auto step = [&] {
        ++second;
        calories.add(200, 140);
        recorder->addSample(200, 90, 8.5, 140, second * 1000, calories.lastCalories(), second, second / 2,
                            calories.sum());
    };
    while (second < 10'800) {
        step();
    }
    TestSupport::waitOnQueue(*context, [] {});
    scheduler.runUntilIdle();
    for (auto _ : state) {
        step();
        // Waits for the store's queue to take the sample, so its work is counted too.
        TestSupport::waitOnQueue(*context, [] {});
    }
    recorder->discard();
    TestSupport::waitOnQueue(*context, [] {});
    scheduler.runUntilIdle();
}
BENCHMARK(perSecondStepAtHourThree)->Unit(benchmark::kMicrosecond)->Iterations(2000);

/// The store queue's round trip alone (hand over nothing, wait for it), to tell the step's own
/// work from the thread hand-over that the step above also waits for.
void storeQueueRoundTrip(benchmark::State& state)
{
    Dispatch::DispatchQueue queue("org.vexlo.bench.roundtrip");
    for (auto _ : state) {
        queue.sync([] {});
    }
}
BENCHMARK(storeQueueRoundTrip)->Unit(benchmark::kMicrosecond)->Iterations(2000);

} // namespace

BENCHMARK_MAIN();
