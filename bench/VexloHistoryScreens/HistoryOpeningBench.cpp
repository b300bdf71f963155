// Goal: the history opens over 2,000 stored activities with its first complete list (every cell's
// texts, ready for the first frame) in under 100 ms and under 40 MB of resident memory more than
// before (release build). The view's drawing is not included: what it draws is the cells the
// model holds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include <benchmark/benchmark.h>

#include "Dispatch/DispatchQueue.h"
#include "Dispatch/VirtualTimeScheduler.h"
#include "History/HistoryViewModel.h"
#include "HistoryScreenModel.h"
#include "VexloContainer/Activity.h"
#include "VexloContainer/ManagerContainer.h"
#include "VexloContainer/ObjectContext.h"

namespace {

constexpr int activityCount = 2000;

/// Resident memory in kilobytes.
long residentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

void BM_HistoryOpensOverTwoThousandActivities(benchmark::State& state)
{
    Dispatch::VirtualTimeScheduler scheduler;
    auto binding = Dispatch::DispatchQueue::bindMain(scheduler);
    VexloContainer::ManagerContainer container("vexlo3");
    // The work is done during the call.
    auto preparing = container.prepare(std::nullopt, true).sink([](const auto&) {}, [](const auto&) {});
    if (!container.isPrepared()) {
        throw std::runtime_error("the store did not open");
    }
    const auto main = container.mainObjectContext();
    const VexloContainer::Uuid rider;
    main->performAndWait([&] {
        for (int i = 0; i < activityCount; ++i) {
            auto activity = VexloContainer::Activity::create(main);
            activity->setUserUUID(rider);
            activity->setNameClass("Ride " + std::to_string(i));
            activity->setStartTime1970(VexloContainer::Date(std::chrono::seconds(1'700'000'000 + i * 3600)));
            activity->setActivityDuration(2'700'000);
        }
        if (!main->save()) {
            throw std::runtime_error("the activities were not saved");
        }
    });
    long grown = 0;
    for (auto _ : state) {
        const auto before = residentKilobytes();
        VexloHistory::HistoryViewModel::Dependencies dependencies;
        dependencies.rider = rider;
        dependencies.mainContext = main;
        auto viewModel = VexloHistory::HistoryViewModel::make(std::move(dependencies), scheduler);
        VexloHistory::HistoryScreenModel screen(viewModel, {}, scheduler);
        screen.appear();
        scheduler.runUntilIdle();
        if (screen.count() != activityCount) {
            throw std::runtime_error("the list is incomplete");
        }
        grown = std::max(grown, residentKilobytes() - before);
    }
    state.counters["rss_growth_kb"] = static_cast<double>(grown);
}
BENCHMARK(BM_HistoryOpensOverTwoThousandActivities)->Unit(benchmark::kMillisecond);

} // namespace
