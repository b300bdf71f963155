// Goal: the upload document of a 3-hour ride (10,800 samples) is built from the store's
// activity and written as JSON text in under 5 ms (release build).
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <benchmark/benchmark.h>

#include "Dispatch/DispatchQueue.h"
#include "Dispatch/VirtualTimeScheduler.h"
#include "UseCases/ActivityUploadDocument.h"
#include "VexloContainer/Activity.h"
#include "VexloContainer/ManagerContainer.h"
#include "VexloContainer/Sample.h"
#include "VexloHttpFetcher/VexloEncoder.h"

namespace {

using namespace std::chrono_literals;

void threeHourRide(benchmark::State& state)
{
    Dispatch::VirtualTimeScheduler scheduler;
    auto binding = Dispatch::DispatchQueue::bindMain(scheduler);
    if (!binding) {
        state.SkipWithError("the main queue is bound elsewhere");
        return;
    }
    VexloContainer::ManagerContainer store("vexlo3");
    std::shared_ptr<VexloContainer::ObjectContext> context;
    auto cancellable =
        store.prepare(std::filesystem::temp_directory_path(), true).sink([](const auto&) {}, [](const auto&) {});
    context = store.mainObjectContext();
    if (!context) {
        state.SkipWithError("the store did not open");
        return;
    }
    auto activity = VexloContainer::Activity::create(context);
    activity->setClassMode("POWER");
    activity->setClassType("NORMAL");
    activity->setUserUpf(250.7f);
    activity->setIntensityFactor(0.83f);
    activity->setStartTime1970(VexloContainer::Date(1'700'000'000s));
    activity->setEndTime1970(VexloContainer::Date(1'700'010'800s));
    activity->setCalories(1834.4);
    for (std::int64_t second = 0; second < 10'800; ++second) {
        auto sample = VexloContainer::Sample::create(context);
        sample->setTimeMiliseconds(second * 1000);
        sample->setPower(150 + second % 120);
        sample->setCadence(80 + second % 15);
        sample->setHeartRate(120 + second % 50);
        sample->setSpeed(28.5 + static_cast<double>(second % 70) / 10.0);
        activity->addToSamples(sample);
    }
    const VexloDezedozApi::HardwareInfoDTO machine{"Linux", "6.1.0", ""};
    const auto prebuilt = VexloUseCases::ActivityUploadDocument::make(*activity, machine);
    const bool writeOnly = state.range(0) == 1;
    for (auto _ : state) {
        // The text the upload sends (the encoder's, with the samples written straight to text).
        auto text = writeOnly ? prebuilt.jsonText()
                              : VexloUseCases::ActivityUploadDocument::make(*activity, machine).jsonText();
        if (!text) {
            state.SkipWithError("encoding failed");
            return;
        }
        benchmark::DoNotOptimize(text->data());
    }
}
// Argument 0: read from the store and write; 1: write a document already read.
BENCHMARK(threeHourRide)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
