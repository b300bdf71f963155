// The longest the main thread is held while a class whose video waits for its bytes is left. The
// Qt backend's player plays a class clip (640x360 with sound, as the local service makes them)
// over a slow line (the player tests' loopback server's, a third of the speed the clip plays, as
// the slow-media walk's starved rounds feed theirs), so the ride soon waits for its bytes; then
// the class is left: its player layer is let go of, as the workout's container lets it go. From
// that moment, for `watchMilliseconds`, a 1 ms timer on the main loop tells how long the loop
// could not turn; the longest such stall (or the release itself, if longer) is the figure.
// Goal: under 50 ms.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include "VexloPlayer/MediaPlatform.h"
#include "VexloPlayer/VexloPlayerLayer.h"
#include "support/EventWait.h"
#include "support/LoopbackMediaServer.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int watchMilliseconds = 3000;

QGuiApplication& application()
{
    static int argc = 1;
    static char name[] = "VexloPlayerTeardownBench";
    static char* argv[] = {name, nullptr};
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND")) {
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
    }
    static QGuiApplication app(argc, argv);
    return app;
}

/// The longest the main loop could not turn over the next `milliseconds`.
double longestStallMs(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 longest = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    probe.start(1);
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    return static_cast<double>(longest) / 1e6;
}

void BM_LeavingAClassWhoseVideoIsStarved(benchmark::State& state)
{
    application();
    const std::filesystem::path clip = VEXLO_BENCH_CLIP;
    if (!std::filesystem::exists(clip)) {
        state.SkipWithError("no class clip (ffmpeg was not found when building)");
        return;
    }
    VexloPlayer::testing::LoopbackMediaServer server(clip.parent_path().string());
    const auto platform = VexloPlayer::makeQtMediaPlatform();
    double longest = 0;
    double release = 0;
    for (auto _ : state) {
        auto layer = VexloPlayer::VexloPlayerLayer::make(platform, server.url("slow/" + clip.filename().string()),
                                                         "Starved class");
        bool ready = false;
        auto readiness = layer->isReadyForDisplayObservable().sink([&](const bool& shown) { ready = ready || shown; });
        layer->play();
        // The ride starts with its first pictures, then waits for bytes.
        if (!VexloPlayer::testing::waitUntil([&] { return ready && layer->isPlaying(); }, std::chrono::seconds(60)) ||
            !VexloPlayer::testing::waitUntil([&] { return !layer->isPlaying(); }, std::chrono::seconds(60))) {
            state.SkipWithError("the video never played, or never waited for its bytes");
            break;
        }
        readiness.cancel();
        const auto start = Clock::now();
        layer.reset();
        const double held = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        const double stalled = std::max(held, longestStallMs(watchMilliseconds));
        state.SetIterationTime(stalled / 1000.0);
        longest = std::max(longest, stalled);
        release = std::max(release, held);
    }
    state.counters["longest_stall_ms"] = longest;
    state.counters["release_ms"] = release;
}
BENCHMARK(BM_LeavingAClassWhoseVideoIsStarved)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
