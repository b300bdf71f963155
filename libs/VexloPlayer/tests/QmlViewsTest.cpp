#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <QImage>
#include <QSGRendererInterface>

#include "DispatchQt/QtMainLoopScheduler.h"
#include "Reactive/CancellableSet.h"
#include "VexloPlayer/FakeMediaPlatform.h"
#include "VexloPlayer/MediaPlatform.h"
#include "VexloPlayer/PlayerControllerHandle.h"
#include "VexloPlayer/PlayerControllerWrapped.h"
#include "VexloPlayer/VexloPlayerLayer.h"
#include "VexloPlayer/VexloPlayerLayerHandle.h"
#include "support/EventWait.h"
#include "support/LoopbackMediaServer.h"
#include "support/QmlViewFixture.h"

namespace VexloPlayer {
namespace {

using testing::waitUntil;

using testing::longVideoFile;
using testing::videoFile;

/// The views under OpenGL, which VideoOutput draws with.
class QmlViewFixture : public testing::QmlViewFixture {
protected:
    [[nodiscard]] bool drawsVideo() const { return graphicsApi() == QSGRendererInterface::OpenGL; }
};

TEST_F(QmlViewFixture, PlayerViewFillsItsWindowAndStopsThePlayerWhenItGoes)
{
    testing::LoopbackMediaServer server(longVideoFile.parent_path().string());
    auto layer =
        VexloPlayerLayer::make(makeQtMediaPlatform(), server.url(longVideoFile.filename().string()), "Test pattern");
    std::vector<VexloPlayerStatus::Kind> statuses;
    Reactive::CancellableSet subscriptions;
    layer->vexloPlayerStatus()
        .sink([&](const VexloPlayerStatus& status) { statuses.push_back(status.kind()); })
        .store(subscriptions);
    VexloPlayerLayerHandle handle(layer);

    show(QStringLiteral("VexloPlayerView"), "player", &handle);
    layer->play();
    ASSERT_TRUE(waitUntil([&] { return readyForDisplay() && layer->isPlaying(); }));
    layer->pause();
    ASSERT_TRUE(waitUntil([&] { return !layer->isPlaying(); }));

    const QImage image = screenshot("player-view.png");
    ASSERT_EQ(image.size(), QSize(480, 270));
    // The drawing layer follows the view's bounds.
    EXPECT_EQ(layer->getLayer()->frame(), (Rect{0, 0, 480, 270}));
    ASSERT_TRUE(drawsVideo())
        << "no OpenGL here (run under xvfb-run): Qt Quick's software renderer draws no video; see player-view.png";
    // Aspect-fill: the 4:3 picture covers the whole 16:9 window, so the window's colour shows
    // nowhere, edges included.
    EXPECT_EQ(uncovered(image), 0);

    // The view goes away: the player pauses and the layer reports nothing more.
    layer->play();
    ASSERT_TRUE(waitUntil([&] { return layer->isPlaying(); }));
    view.reset();
    EXPECT_FALSE(layer->player()->rate() > 0.0);
    const auto reported = statuses.size();
    layer->play();
    layer->seekTime(1.0);
    EXPECT_EQ(statuses.size(), reported + 1); // only the seek's own `seeking`
}

TEST_F(QmlViewFixture, IntroVideoLoopsSilentlyUnderItsVeil)
{
    DispatchQt::QtMainLoopScheduler mainLoop;
    auto platform = makeQtMediaPlatform(QtMediaUse::playback, QtMediaSources::networkAndLocal);
    auto controller = PlayerControllerWrapped::make(platform, "file://" + videoFile.string(), mainLoop);
    PlayerControllerHandle handle(controller);
    auto player = controller->player();
    int ends = 0;
    auto endings = platform->notificationCenter()
                       .publisher(MediaNotification::didPlayToEndTime)
                       .sink([&](const std::shared_ptr<PlayerItem>&) { ++ends; });

    showIntroVideo(&handle);
    ASSERT_TRUE(
        waitUntil([&] { return readyForDisplay() && player->timeControlStatus() == TimeControlStatus::playing; }));
    EXPECT_EQ(player->volume(), 0.0F);

    const QImage image = screenshot("intro-view.png");
    ASSERT_EQ(image.size(), QSize(480, 270));
    ASSERT_TRUE(drawsVideo())
        << "no OpenGL here (run under xvfb-run): the veil and picture cannot be checked; see intro-view.png";
    {
        // Under the 40 % black veil nothing is brighter than 60 % (the pattern has pure white).
        int brightest = 0;
        for (int y = 0; y < image.height(); y += 10) {
            for (int x = 0; x < image.width(); x += 10) {
                const QColor colour = image.pixelColor(x, y);
                brightest = std::max({brightest, colour.red(), colour.green(), colour.blue()});
            }
        }
        EXPECT_LE(brightest, 160);
        EXPECT_GT(brightest, 60); // and there is a picture under it
    }

    // The end restarts it from the start.
    ASSERT_TRUE(waitUntil([&] { return ends >= 1; }));
    ASSERT_TRUE(waitUntil([&] {
        return player->timeControlStatus() == TimeControlStatus::playing && player->currentTime().seconds() < 2.5;
    }));

    // Leaving the screen lets go of the player.
    std::weak_ptr<Player> weakPlayer = player;
    player.reset();
    view.reset();
    EXPECT_EQ(controller->player(), nullptr);
    EXPECT_TRUE(weakPlayer.expired());
}

TEST_F(QmlViewFixture, ViewsShowTheStateOfABackendThatDrawsNoPictures)
{
    auto platform = FakeMediaPlatform::make();

    auto layer = VexloPlayerLayer::make(platform, "https://media.example/class.mp4", "Scripted");
    VexloPlayerLayerHandle layerHandle(layer);
    show(QStringLiteral("VexloPlayerView"), "player", &layerHandle);
    ASSERT_TRUE(waitUntil([&] { return window->isExposed(); }));
    EXPECT_FALSE(readyForDisplay());
    platform->lastDrawingLayer()->setReadyForDisplay(true);
    EXPECT_TRUE(readyForDisplay());
    EXPECT_EQ(layer->getLayer()->frame(), (Rect{0, 0, 480, 270}));
    view.reset();
    EXPECT_EQ(platform->lastPlayer()->pauseCount(), 1);

    DispatchQt::QtMainLoopScheduler mainLoop;
    auto controller = PlayerControllerWrapped::make(platform, "https://media.example/intro.mp4", mainLoop);
    PlayerControllerHandle controllerHandle(controller);
    showIntroVideo(&controllerHandle);
    // The intro's layer comes once its window has drawn.
    ASSERT_TRUE(waitUntil([&] {
        return platform->lastDrawingLayer() && platform->lastDrawingLayer()->player() == controller->player();
    }));
    EXPECT_FALSE(readyForDisplay());
    platform->lastDrawingLayer()->setReadyForDisplay(true);
    EXPECT_TRUE(readyForDisplay());
    platform->lastDrawingLayer()->setReadyForDisplay(false);
    EXPECT_FALSE(readyForDisplay());
    view.reset(); // before its main loop goes
}

TEST_F(QmlViewFixture, IntroVideoStartsOnceDrawnAndIsMadeAgainWhenItFails)
{
    DispatchQt::QtMainLoopScheduler mainLoop;
    auto platform = FakeMediaPlatform::make();
    auto controller = PlayerControllerWrapped::make(platform, "https://media.example/intro.mp4", mainLoop);
    PlayerControllerHandle handle(controller);
    const std::weak_ptr<FakePlayer> first = platform->lastPlayer();

    showIntroVideo(&handle);
    // Nothing plays while the screen is still being made; after its first frame it does.
    EXPECT_EQ(first.lock()->playCount(), 0);
    ASSERT_TRUE(waitUntil([&] { return first.lock()->playCount() > 0 && platform->lastDrawingLayer(); }));

    // A player that fails is replaced by a new one on the same address, which plays and is shown.
    first.lock()->reportError(PlatformError{.domain = "test", .code = 1, .userInfo = {}, .localizedDescription = "x"});
    ASSERT_TRUE(waitUntil([&] { return first.expired() && platform->lastPlayer()->playCount() > 0; }));
    EXPECT_EQ(controller->player(), platform->lastPlayer());
    EXPECT_EQ(platform->lastItem()->url(), "https://media.example/intro.mp4");
    EXPECT_EQ(platform->lastDrawingLayer()->player(), platform->lastPlayer());
    platform->lastDrawingLayer()->setReadyForDisplay(true);
    EXPECT_TRUE(readyForDisplay());

    // Shown again after it left, it plays a new player (the old one was let go of).
    view.reset();
    EXPECT_EQ(controller->player(), nullptr);
    showIntroVideo(&handle);
    ASSERT_TRUE(waitUntil([&] { return controller->player() && platform->lastPlayer()->playCount() > 0; }));
    view.reset(); // before its main loop goes
}

} // namespace
} // namespace VexloPlayer
