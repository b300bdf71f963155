// The longest the main thread is held while the store's background queue saves a page of the
// catalogue (2,000 classes written in one save): when a ride is set up (its container and its
// recording), when a screenful of thumbnails is asked for as the catalogue scrolls, and when a
// device connects (the device model remembers it, the readiness light reads the stored devices).
// Also while the picture cache, holding 5,000 files, saves a picture just downloaded: when that
// thumbnail is asked for again, when its loader goes, and when a cached avatar is shown.
// Goal: under 1 ms for each (release build), whatever the save's length, which is reported beside it.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Devices/DeviceManagerViewModel.h"
#include "Devices/SemaphoreService.h"
#include "Dispatch/DispatchQueue.h"
#include "Dispatch/VirtualTimeScheduler.h"
#include "Domain/CacheService.h"
#include "Domain/DownloadPhoto.h"
#include "Domain/InstructorService.h"
#include "Foundation/UserDefaults.h"
#include "Reactive/Just.h"
#include "TestSupport/WaitOnQueue.h"
#include "VexloConnDevice/DeviceManager.h"
#include "VexloContainer/InfoBlock.h"
#include "VexloContainer/Instructor.h"
#include "VexloContainer/ManagerContainer.h"
#include "VexloContainer/MediaItem.h"
#include "VexloContainer/ObjectContext.h"
#include "VexloContainer/User.h"
#include "VexloHttpFetcher/HTTPFetcher.h"
#include "VexloHttpFetcher/URLSession.h"
#include "VexloPlayer/FakeMediaPlatform.h"
#include "Workout/InGameContainer.h"
#include "support/FakeBinding.h"

namespace {

using Clock = std::chrono::steady_clock;
// Also the stride between the uuid seeds of successive pages in `savePage`.
constexpr int pageSize = 2000;
constexpr int thumbnailsShown = 24;
// The device library's codes for a connection and a heart-rate strap.
constexpr int deviceConnected = 2;
constexpr int heartRateCategory = 16;

// Makes a repeatable uuid from a number. Different seeds give different uuids, because the first
// four bytes alone carry the whole seed.
VexloContainer::Uuid uuidFrom(std::uint32_t seed)
{
    VexloContainer::Uuid::Bytes bytes{};
    for (std::size_t index = 0; index < bytes.size(); ++index) {
        // The seed's four bytes, lowest first, are repeated over the sixteen, with the position
        // added and the sum cut to a byte. Seed 1 begins 1, 1, 2, 3, 5, 5, 6, 7.
        bytes[index] = static_cast<std::uint8_t>((seed >> (8 * (index % 4))) + index);
    }
    return VexloContainer::Uuid(bytes);
}

// Does nothing, so that setting up a ride asks nothing of the desktop while it is timed.
class NoInhibitor final : public VexloWorkout::DisplaySleepInhibitor {
public:
    void inhibit(const std::string&) override {}
    void uninhibit() override {}
};

/// A file store with the main queue on the benchmark's thread, one class with its blocks and a
/// rider, and the one background context the program keeps.
class World {
public:
    // By the time the body runs, all members exist: the scheduler is bound as the main queue, and
    // the container is made but not yet prepared.
    World() : m_binding(*Dispatch::DispatchQueue::bindMain(scheduler))
    {
        std::filesystem::create_directories(folder);
        bool prepared = false;
        auto preparing =
            container.prepare(folder, false).sink([&](const auto&) { prepared = true; }, [](const auto&) {});
        // This thread is the one that turns the main queue, so it has to keep turning it for the
        // answer to arrive; merely waiting would block it.
        while (!prepared) {
            scheduler.runUntilIdle();
        }
        // Both contexts are taken after the store is prepared. `background` is then shared by the
        // page saves and by the code under measurement.
        main = container.mainObjectContext();
        background = container.newBackgroundContext();
        mediaItem = VexloContainer::MediaItem::create(main);
        // The fixtures use small seeds (1 here, 2 for the rider) and the saved pages start at
        // 1000, so their uuids do not meet.
        mediaItem->setUuid(uuidFrom(1));
        mediaItem->setTitle("Endurance Ride");
        mediaItem->setDuration(1'200'000);
        mediaItem->setUrlThumbnailSmall("http://127.0.0.1:9/thumbnail.jpg");
        for (int block = 0; block < 20; ++block) {
            auto info = VexloContainer::InfoBlock::create(main);
            info->setStartSeconds(block * 60);
            // The end is the block's last second: 0 to 59, then 60 to 119, up to 1140 to 1199. The
            // twenty blocks fill the class's 1,200 seconds without gap or overlap.
            info->setEndSeconds(block * 60 + 59);
            info->setPowerMin(50 + block);
            info->setPowerMax(70 + block);
            mediaItem->addToBlocks(info);
        }
        user = VexloContainer::User::create(main);
        user->setUuid(uuidFrom(2));
        user->setFtp(200.0F);
        user->setWeight(72'000);
        (void)main->save();
    }
    ~World()
    {
        // Work still waiting on the main queue is run while the members and the folder exist.
        // Removing the folder lets the next `World` start from an empty store.
        scheduler.runUntilIdle();
        std::filesystem::remove_all(folder);
    }

    /// Starts a page's save on the background queue; the returned flag turns true when it ends.
    std::shared_ptr<std::atomic<bool>> savePage(int page)
    {
        // Shared between the caller and the queued work, so the flag lives until both are finished
        // with it. It is atomic because the work runs on another queue.
        auto done = std::make_shared<std::atomic<bool>>(false);
        background->perform([context = background, page, done] {
            for (int index = 0; index < pageSize; ++index) {
                auto item = VexloContainer::MediaItem::create(context);
                // Page 0 takes seeds 1000 to 2999, page 1 takes 3000 to 4999, and so on. As long
                // as callers raise `page`, each save inserts new classes and repeats no uuid.
                item->setUuid(uuidFrom(static_cast<std::uint32_t>(1000 + page * pageSize + index)));
                item->setTitle("Class " + std::to_string(index));
                item->setUrlThumbnailSmall("http://127.0.0.1:9/" + std::to_string(index) + ".jpg");
            }
            (void)context->save();
            // Set after the save returns, whatever its result: the flag tells that the queue's
            // work is over, not that it succeeded.
            done->store(true);
        });
        return done;
    }
    // Keeps the main queue turning while the background work runs, since that work's answers may
    // be due there.
    void waitFor(const std::atomic<bool>& done)
    {
        while (!done.load()) {
            scheduler.runUntilIdle();
        }
        // One more turn for answers queued between the last turn and the flag being seen.
        scheduler.runUntilIdle();
    }

    // Declared ahead of the other members, which makes it the first built and the last destroyed.
    // The binding and the device manager both refer to it, so this order must stay.
    Dispatch::VirtualTimeScheduler scheduler;

private:
    // Sits between the scheduler and the container on purpose of order: the main queue is bound
    // before the store and the devices are made, and is unbound after they are gone.
    Dispatch::MainQueueBinding m_binding;

public:
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "vexlo-stall-bench";
    VexloContainer::ManagerContainer container{"vexlo3"};
    std::shared_ptr<VexloContainer::ObjectContext> main;
    std::shared_ptr<VexloContainer::ObjectContext> background;
    std::shared_ptr<VexloContainer::MediaItem> mediaItem;
    std::shared_ptr<VexloContainer::User> user;
    // Has to stay above `devices`, whose initializer takes it. The benchmarks report devices
    // through it as the device library would.
    std::shared_ptr<VexloConnDevice::testing::FakeBinding> binding =
        std::make_shared<VexloConnDevice::testing::FakeBinding>();
    std::shared_ptr<VexloConnDevice::DeviceManager> devices =
        VexloConnDevice::DeviceManager::create(binding, scheduler, [](std::string_view) {});
};

// Both figures are in milliseconds and are the worst over all iterations, not averages.
void report(benchmark::State& state, double longest, double saving)
{
    state.counters["longest_stall_ms"] = longest;
    state.counters["page_save_ms"] = saving;
}

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Queues a page save, then sets up a ride on the main thread while that save is under way. If any
// step of the setup waited for the background queue, `longest_stall_ms` would come near
// `page_save_ms`.
void BM_RideSetUpWhileAPageIsSaved(benchmark::State& state)
{
    World world;
    double longest = 0;
    double saving = 0;
    int page = 0;
    for (auto _ : state) {
        // The save is timed from before it is queued; the setup has its own start below, so
        // queuing the page is not counted against it.
        const auto saveStart = Clock::now();
        const auto saved = world.savePage(page++);
        const auto start = Clock::now();
        VexloWorkout::InGameEnvironment env;
        // The fake media platform and the idle inhibitor keep real playback and the desktop out of
        // the figure.
        env.platform = {&world.scheduler, VexloPlayer::FakeMediaPlatform::make(), {}, std::make_shared<NoInhibitor>()};
        env.mediaItem = world.mediaItem;
        env.user = world.user;
        env.deviceManager = world.devices;
        // The very context that is busy saving. Another one would hide a wait on this queue.
        env.backgroundContext = world.background;
        auto made = VexloWorkout::InGameContainer::make(std::move(env));
        if (!made) {
            state.SkipWithError(made.error().message.c_str());
            break;
        }
        benchmark::DoNotOptimize((*made)->makeActivityInGameController());
        // The clock stops here, with the container and its recording controller made. Waiting for
        // the save comes afterwards.
        const double held = millisecondsSince(start);
        // Google Benchmark takes manual times in seconds: a stall of 0.5 ms is passed as 0.0005.
        state.SetIterationTime(held / 1000.0);
        longest = std::max(longest, held);
        // The save has to end within its own iteration, or the next page would queue behind it and
        // both figures would mix two saves.
        world.waitFor(*saved);
        saving = std::max(saving, millisecondsSince(saveStart));
        (*made)->stop();
        // Lets what `stop` left on the main queue run before the container is destroyed at the end
        // of the iteration.
        world.scheduler.runUntilIdle();
    }
    report(state, longest, saving);
}
// With manual time the report uses what `SetIterationTime` was given. The five iterations share
// one `World`, so the store grows by 2,000 classes each time.
BENCHMARK(BM_RideSetUpWhileAPageIsSaved)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// Asks for a screenful of thumbnails while a page is being saved. Each `fetch` is timed for how
// long it holds the caller, not for when its picture arrives.
void BM_ThumbnailsAskedForWhileAPageIsSaved(benchmark::State& state)
{
    World world;
    const auto fetcher = std::make_shared<const VexloHttpFetcher::URLSession>();
    double longest = 0;
    double saving = 0;
    int page = 0;
    for (auto _ : state) {
        std::vector<std::shared_ptr<VexloDomain::DownloadPhoto>> photos;
        const auto saveStart = Clock::now();
        const auto saved = world.savePage(page++);
        double held = 0;
        // Two figures come out of this loop: `held` adds up the 24 calls and becomes the
        // iteration's time, while `longest` keeps the slowest single call. Calls of 0.1 ms each
        // would give 2.4 and 0.1.
        for (int row = 0; row < thumbnailsShown; ++row) {
            auto photo = std::make_shared<VexloDomain::DownloadPhoto>(world.mediaItem->uuid(), fetcher,
                                                                      Dispatch::DispatchQueue::main());
            const auto start = Clock::now();
            photo->fetch(world.mediaItem->uuid(), world.background, VexloDomain::DownloadPhoto::SizeImage::small);
            const double call = millisecondsSince(start);
            held += call;
            longest = std::max(longest, call);
            // The loaders are kept until the iteration ends, so none is destroyed between the
            // timed calls.
            photos.push_back(std::move(photo));
        }
        state.SetIterationTime(held / 1000.0);
        world.waitFor(*saved);
        saving = std::max(saving, millisecondsSince(saveStart));
    }
    report(state, longest, saving);
}
BENCHMARK(BM_ThumbnailsAskedForWhileAPageIsSaved)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

/// The main queue's work due now, timed; 0 when there was none (a pass that only looked).
double timedTurn(World& world)
{
    const auto start = Clock::now();
    const auto ran = world.scheduler.runUntilIdle();
    return ran > 0 ? millisecondsSince(start) : 0.0;
}

// Connects a new strap during a page save and times each turn of the main queue until the answers
// are in. The figure is the longest single turn, not their sum, as a turn is what holds the main
// thread.
void BM_DeviceConnectsWhileAPageIsSaved(benchmark::State& state)
{
    World world;
    // Remembers devices through the same background context that saves the pages. The in-memory
    // defaults start empty and leave no settings behind.
    const auto viewModel =
        VexloDevices::DeviceManagerViewModel::create({.deviceManager = world.devices,
                                                      .analyticsService = nullptr,
                                                      .context = world.background,
                                                      .main = &world.scheduler,
                                                      .defaults = Foundation::UserDefaults::makeInMemory()});
    const auto semaphore = VexloDevices::SemaphoreService::create(viewModel);
    // Two rounds are needed: work finished on the background queue may answer on the main queue,
    // and that answer may send more work back. Each round lets the background queue catch up, then
    // runs the main queue.
    const auto settle = [&world] {
        TestSupport::waitOnQueue(*world.background, [] {});
        world.scheduler.runUntilIdle();
        TestSupport::waitOnQueue(*world.background, [] {});
        world.scheduler.runUntilIdle();
    };
    // Work left from building the view model and the light is run here, so the first iteration
    // does not count it.
    settle();
    double longest = 0;
    double saving = 0;
    int page = 0;
    int handle = 0x300;
    for (auto _ : state) {
        const auto saveStart = Clock::now();
        const auto saved = world.savePage(page++);
        // A strap the rider has not connected before: the library reports it on the main queue.
        char uuid[16];
        // The handle is raised first, so the straps are "0301", "0302" and so on. A new uuid each
        // time means the device has to be stored again rather than found.
        std::snprintf(uuid, sizeof uuid, "%04x", static_cast<unsigned>(++handle));
        world.binding->delegate()->deviceCallback(deviceConnected, handle, "Strap", uuid, heartRateCategory);
        // Every turn of the main queue until the save ends and its answers are back.
        double held = timedTurn(world);
        while (!saved->load()) {
            // Turns that ran nothing return 0 and leave the maximum alone, so this polling does
            // not add to the figure.
            held = std::max(held, timedTurn(world));
        }
        saving = std::max(saving, millisecondsSince(saveStart));
        // Work queued behind the page can start only now. The same two rounds as in `settle`, but
        // with the main queue's turns timed, because these answers are part of the connection.
        TestSupport::waitOnQueue(*world.background, [] {});
        held = std::max(held, timedTurn(world));
        TestSupport::waitOnQueue(*world.background, [] {});
        held = std::max(held, timedTurn(world));
        state.SetIterationTime(held / 1000.0);
        longest = std::max(longest, held);
        // A short stall means nothing if the work was not done, so the strap must be among the
        // stored devices and the light must report success before the figure stands.
        if (!viewModel->devicesCoreData.get().find(uuid) ||
            semaphore->semaphoreState.get() != VexloComponents::SemaphoreStates::success) {
            state.SkipWithError("the connected strap was not remembered, or the light is not green");
            break;
        }
        // Empties both queues before the next page is queued, outside the timed part.
        settle();
    }
    // Reached after a failed check too, since the loop is left with `break`.
    semaphore->stop();
    report(state, longest, saving);
}
BENCHMARK(BM_DeviceConnectsWhileAPageIsSaved)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

/// Answers every request at once with the same whole picture (a PNG's signature and end).
class PictureFetcher final : public VexloHttpFetcher::HTTPFetcher {
public:
    [[nodiscard]] Reactive::AnyPublisher<VexloHttpFetcher::Data, VexloHttpFetcher::Error>
    data(const VexloHttpFetcher::URLRequest&) const override
    {
        // `Just` delivers its value on subscription, so no network time enters. It cannot fail,
        // and the failure type is set to match the interface.
        return Reactive::Just(m_picture).setFailureType<VexloHttpFetcher::Error>();
    }

private:
    // The lengths are given because the closing bytes begin with zeros: built from a plain C
    // string, that part would be empty. The whole is 20,020 bytes.
    VexloHttpFetcher::Data m_picture = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(20'000, 'p') +
                                       std::string("\0\0\0\0IEND\xAE\x42\x60\x82", 12);
};

/// A picture cache folder of its own holding `files` pictures of 4 KiB, for as long as it lives.
class FullCache {
public:
    explicit FullCache(int files)
    {
        std::filesystem::create_directories(m_home);
        ::setenv("XDG_CACHE_HOME", m_home.c_str(), 1);
        // Asked for after `XDG_CACHE_HOME` is set, so the pictures go under this object's folder
        // and not into the user's own cache.
        const auto folder = VexloDomain::CacheService::directory().value();
        const std::string picture(4096, 'x');
        for (int index = 0; index < files; ++index) {
            // The stream is a temporary, closed at the end of the statement, so one file at a time
            // is open.
            std::ofstream(folder / ("cached-" + std::to_string(index) + ".jpg"), std::ios::binary) << picture;
        }
    }
    ~FullCache() { std::filesystem::remove_all(m_home); }
    // A copy would remove the same folder when destroyed, taking the files from the object still
    // in use.
    FullCache(const FullCache&) = delete;
    FullCache& operator=(const FullCache&) = delete;

    static void forget(const std::string& name)
    {
        // Removing a file that is not there is no error, so this also works in the first
        // iteration, before the picture has been saved.
        std::filesystem::remove(VexloDomain::CacheService::fileURL(name).value());
    }

private:
    std::filesystem::path m_home = std::filesystem::temp_directory_path() / "vexlo-stall-bench-cache";
};

// Times three calls a list makes while a picture is being saved into a cache of 5,000 files. In
// each case the picture arrives first, and the clock covers the one call that follows.
void BM_PicturesShownWhileAFullCacheSaves(benchmark::State& state)
{
    World world;
    FullCache cache(5000);
    const auto fetcher = std::make_shared<const PictureFetcher>();
    const auto uuid = world.mediaItem->uuid();
    const auto small = VexloDomain::DownloadPhoto::SizeImage::small;
    const auto thumbnail = VexloDomain::DownloadPhoto::cacheName(uuid, small);
    auto instructors = std::make_shared<VexloDomain::InstructorService>(
        VexloDomain::InstructorService::Dependencies{nullptr, nullptr, world.main, world.background, fetcher},
        Dispatch::DispatchQueue::main());
    std::vector<std::shared_ptr<VexloContainer::Instructor>> riders;
    for (std::uint32_t seed : {7U, 8U}) {
        auto instructor = VexloContainer::Instructor::create(world.main);
        instructor->setUuid(uuidFrom(seed));
        instructor->setName("Instructor");
        instructor->setAvatarUrl("https://127.0.0.1/avatar.png");
        riders.push_back(instructor);
    }
    (void)world.main->save();
    // The second instructor's avatar is in the cache from the start.
    bool shown = false;
    instructors->downloadAvatar(*riders[1], "logo", [&](const VexloDomain::Picture&) { shown = true; });
    // The callback arrives by way of the main queue, so the queue is turned until the picture has
    // been handed over.
    while (!shown) {
        world.scheduler.runUntilIdle();
    }
    // Returns as soon as the loader holds its picture, without waiting for the cache to finish
    // saving it; the timed calls rely on that.
    const auto downloaded = [&world](VexloDomain::DownloadPhoto& photo) {
        while (!photo.image.get()) {
            world.scheduler.runUntilIdle();
        }
    };
    double refetch = 0;
    double release = 0;
    double avatar = 0;
    for (auto _ : state) {
        // A thumbnail downloaded, its save queued; the cell asks for it again.
        FullCache::forget(thumbnail);
        // The cached file was removed just above, so this loader has to fetch the picture and save
        // it again.
        auto photo = std::make_shared<VexloDomain::DownloadPhoto>(uuid, fetcher, Dispatch::DispatchQueue::main());
        photo->fetch(uuid, world.background, small);
        downloaded(*photo);
        auto start = Clock::now();
        photo->fetch(uuid, world.background, small);
        const double again = millisecondsSince(start);
        // Another downloaded; its cell goes while the save is queued.
        FullCache::forget(thumbnail);
        auto gone = std::make_shared<VexloDomain::DownloadPhoto>(uuid, fetcher, Dispatch::DispatchQueue::main());
        gone->fetch(uuid, world.background, small);
        downloaded(*gone);
        start = Clock::now();
        // `gone` holds the reference taken above, and dropping it is all that is timed: a
        // destructor that waited for the save would show here.
        gone.reset();
        const double released = millisecondsSince(start);
        // An avatar downloaded, its save queued; the next instructor's chip shows a cached one.
        FullCache::forget(riders[0]->uuid().uuidString());
        bool first = false;
        instructors->downloadAvatar(*riders[0], "logo", [&](const VexloDomain::Picture&) { first = true; });
        while (!first) {
            world.scheduler.runUntilIdle();
        }
        bool second = false;
        start = Clock::now();
        // Timed until the call returns. The picture's own arrival is awaited below, off the clock.
        instructors->downloadAvatar(*riders[1], "logo", [&](const VexloDomain::Picture&) { second = true; });
        const double cached = millisecondsSince(start);
        while (!second) {
            world.scheduler.runUntilIdle();
        }
        // The iteration counts as its worst call, not the sum: 0.2, 0.5 and 0.1 ms give 0.5.
        state.SetIterationTime(std::max({again, released, cached}) / 1000.0);
        refetch = std::max(refetch, again);
        release = std::max(release, released);
        avatar = std::max(avatar, cached);
        // The first loader goes off the clock, and the turn after it runs what is left on the main
        // queue before the next iteration.
        photo.reset();
        world.scheduler.runUntilIdle();
    }
    // The overall figure comes from the three maxima, and the separate counters tell which call
    // caused it.
    state.counters["longest_stall_ms"] = std::max({refetch, release, avatar});
    state.counters["thumbnail_asked_again_ms"] = refetch;
    state.counters["loader_gone_ms"] = release;
    state.counters["cached_avatar_ms"] = avatar;
}
BENCHMARK(BM_PicturesShownWhileAFullCacheSaves)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
