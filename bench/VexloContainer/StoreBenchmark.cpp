// Speed of the store on a file in the temporary folder: one workout's samples saved, the history
// list fetched, and the uploaded activities of a long season removed.
#include <filesystem>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "Dispatch/DispatchQueue.h"
#include "Dispatch/VirtualTimeScheduler.h"
#include "Reactive/AnyCancellable.h"
#include "TestSupport/WaitOnQueue.h"
#include "VexloContainer/Activity.h"
#include "VexloContainer/ManagerContainer.h"
#include "VexloContainer/Sample.h"

namespace {

using namespace VexloContainer;

// recordWorkout, the fetch and the batch delete all use this one id, so what a benchmark stores is
// what it later finds or removes.
const Uuid rider(Uuid::Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});

/// A prepared store file in a fresh folder, removed afterwards.
struct BenchStore {
    // The process id in the folder name keeps two runs at the same time apart. Members are
    // initialised in the order they are declared, so the scheduler exists before the main queue is
    // bound to it, and the binding before the container.
    BenchStore()
        : folder(std::filesystem::temp_directory_path() / ("vexlo-bench-" + std::to_string(::getpid()))),
          binding(std::move(*Dispatch::DispatchQueue::bindMain(scheduler))), container("vexlo3")
    {
        // Clears what an earlier process with the same id may have left, before the store is
        // prepared there.
        std::filesystem::remove_all(folder);
        auto prepared = container.prepare(folder, false).sink([](const auto&) {}, [](const auto&) {});
        context = container.newBackgroundContext();
    }
    ~BenchStore()
    {
        // Gives up this share of the context before its files are removed.
        context.reset();
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder;
    Dispatch::VirtualTimeScheduler scheduler;
    Dispatch::MainQueueBinding binding;
    ManagerContainer container;
    std::shared_ptr<ObjectContext> context;
};

// Builds one activity with a sample per second and leaves saving to the caller. The callers run it
// on the context's queue. With seconds at 0 the activity has no samples.
std::shared_ptr<Activity> recordWorkout(const std::shared_ptr<ObjectContext>& context, int index, int seconds,
                                        bool uploaded)
{
    auto activity = Activity::create(context);
    activity->setUserUUID(rider);
    // Starts lie two hours apart, so hour-long workouts do not overlap. The sum is computed as an
    // int, which leaves room for an index up to about 62,000.
    activity->setStartTime1970(Date{} + std::chrono::seconds(1'700'000'000 + index * 7200));
    activity->setNameClass("Class " + std::to_string(index));
    activity->setSampleTimeMiliseconds(1000);
    if (uploaded) {
        activity->setActivityUrl("https://example.invalid/activities/" + std::to_string(index));
    }
    for (int second = 0; second < seconds; ++second) {
        auto sample = Sample::create(context);
        sample->setTimeMiliseconds(std::int64_t{second} * 1000);
        sample->setPower(150 + second % 100);
        sample->setCadence(85);
        sample->setHeartRate(140);
        sample->setSpeed(8.5);
        sample->setActivity(activity);
    }
    return activity;
}

void InsertAndSave3600Samples(benchmark::State& state)
{
    BenchStore store;
    int index = 0;
    for (auto _ : state) {
        // Creating the samples, saving and resetting are all inside the timed part. The file is
        // kept between iterations, so it grows by 3,600 samples each time.
        TestSupport::waitOnQueue(*store.context, [&] {
            recordWorkout(store.context, index++, 3600, false);
            if (!store.context->save()) {
                state.SkipWithError("save failed");
            }
            store.context->reset();
        });
    }
}
BENCHMARK(InsertAndSave3600Samples)->Unit(benchmark::kMillisecond);

void Fetch1000Activities(benchmark::State& state)
{
    BenchStore store;
    // This filling runs before the timed loop and so is not measured. The activities have no
    // samples, which leaves the list itself as the cost.
    TestSupport::waitOnQueue(*store.context, [&] {
        for (int index = 0; index < 1000; ++index) {
            recordWorkout(store.context, index, 0, false);
        }
        (void)store.context->save();
        store.context->reset();
    });
    for (auto _ : state) {
        TestSupport::waitOnQueue(*store.context, [&] {
            auto activities = store.context->fetch(Activity::defaultFetchRequest(rider));
            // The count is checked too, so a fetch that finds too little cannot pass for a fast
            // one.
            if (!activities || activities->size() != 1000) {
                state.SkipWithError("fetch failed");
            }
            benchmark::DoNotOptimize(activities);
            store.context->reset();
        });
    }
}
BENCHMARK(Fetch1000Activities)->Unit(benchmark::kMillisecond);

void BatchDelete100ActivitiesOf3600Samples(benchmark::State& state)
{
    BenchStore store;
    int index = 0;
    for (auto _ : state) {
        // Recording and saving 360,000 samples is kept off the clock; only the removal below is
        // timed. Each round needs new activities because the one before removed its own.
        state.PauseTiming();
        TestSupport::waitOnQueue(*store.context, [&] {
            for (int activity = 0; activity < 100; ++activity) {
                recordWorkout(store.context, index++, 3600, true);
            }
            (void)store.context->save();
            store.context->reset();
        });
        state.ResumeTiming();
        if (!store.container.removeActivitiesUploaded(rider)) {
            state.SkipWithError("batch delete failed");
        }
    }
}
// The count is fixed because the library would otherwise choose it from the timed part alone, and
// the untimed preparation of each round would make the run very long.
BENCHMARK(BatchDelete100ActivitiesOf3600Samples)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
