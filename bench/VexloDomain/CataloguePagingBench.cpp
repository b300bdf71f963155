// Goal: the whole fixture catalogue (40 classes, two pages of 20) paged from the local service
// into a fresh store and read back in catalogue order in under 250 ms (release build).
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <thread>

#include <benchmark/benchmark.h>

#include "Dispatch/DispatchQueue.h"
#include "Dispatch/VirtualTimeScheduler.h"
#include "Domain/AuthenticationType.h"
#include "Domain/MediaApiPagination.h"
#include "TestSupport/LocalService.h"
#include "VexloContainer/ManagerContainer.h"
#include "VexloContainer/MediaItem.h"
#include "VexloContainer/ObjectContext.h"
#include "VexloDezedozApi/DezedozClient.h"
#include "VexloHttpFetcher/Client.h"
#include "VexloHttpFetcher/URLSession.h"

namespace {

using namespace VexloDomain;

// Stands in for a signed-in rider. The one `token` answers both as access token and as refresh
// token, and there is no username.
struct Session final : AuthenticationType {
    std::string token;
    std::optional<std::string> getAccesstoken() const override { return token; }
    std::optional<std::string> getRefreshToken() const override { return token; }
    std::optional<std::string> username() const override { return std::nullopt; }
};

// Turns the scheduler on the calling thread until `done` holds. `done` is asked first, so a
// condition already met returns without a turn.
template <class Done>
void pump(Dispatch::VirtualTimeScheduler& scheduler, Done done)
{
    // The limit is on the steady clock because the scheduler's own time is virtual and says
    // nothing about how long the service takes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        scheduler.runUntilIdle();
        if (std::chrono::steady_clock::now() > deadline) {
            throw std::runtime_error("the catalogue did not arrive");
        }
        std::this_thread::yield();
    }
}

void BM_CatalogueIntoStoreAndBack(benchmark::State& state)
{
    auto& service = TestSupport::LocalService::shared();
    Dispatch::VirtualTimeScheduler scheduler;
    auto binding = Dispatch::DispatchQueue::bindMain(scheduler);
    auto session = std::make_shared<Session>();
    // Signing in happens before the loop, so it is not part of the measured time.
    session->token = service.accessToken(TestSupport::kRider, TestSupport::kRiderPassword);
    auto client = std::make_shared<const VexloDezedozApi::DezedozClient>(
        std::make_shared<const VexloHttpFetcher::Client>(std::make_shared<VexloHttpFetcher::URLSession>()));
    std::size_t read = 0;
    for (auto _ : state) {
        // Made anew in each iteration, so pages go into an empty store; opening it counts towards
        // the time.
        VexloContainer::ManagerContainer container("vexlo3");
        bool prepared = false;
        auto preparing =
            container.prepare(std::nullopt, true).sink([&](const auto&) { prepared = true; }, [](const auto&) {});
        pump(scheduler, [&] { return prepared; });
        auto context = container.mainObjectContext();
        auto paginator = std::make_shared<MediaApiPagination>(client, session, Dispatch::DispatchQueue::main());
        // Before the first page the amount is 0, which lets the loop start while the total is
        // unknown. With 40 classes the amount goes 0, 20, 40: pages 1 and 2 are asked for, then 40
        // < 40 ends it.
        for (std::int64_t page = 1; paginator->currentAmount() == 0 || paginator->currentAmount() < paginator->total();
             ++page) {
            paginator->getObservable(page, {}, context);
            // The page has to be in before the loop condition reads the amount and total again.
            pump(scheduler, [&] { return !paginator->isDownloading(); });
        }
        const auto all = context->fetch(VexloContainer::MediaItem::allItemsIndexOrder());
        // A failed fetch counts as 0 classes, which shows in the `classes` counter.
        read = all ? all->size() : 0;
        benchmark::DoNotOptimize(read);
    }
    state.counters["classes"] = static_cast<double>(read);
}
BENCHMARK(BM_CatalogueIntoStoreAndBack)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
