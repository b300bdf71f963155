#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QSGRendererInterface>

#include "DispatchQt/QtMainLoopScheduler.h"
#include "VexloPlayer/MediaPlatform.h"
#include "VexloPlayer/PlayerControllerHandle.h"
#include "VexloPlayer/PlayerControllerWrapped.h"
#include "VexloPlayer/VexloPlayerLayer.h"
#include "VexloPlayer/VexloPlayerLayerHandle.h"
#include "support/EventWait.h"
#include "support/LoopbackMediaServer.h"
#include "support/QmlViewFixture.h"

// The views in windows drawn by Qt Quick's software renderer (this test's own process runs with
// QT_QUICK_BACKEND=software): the video is drawn as images converted on the CPU.

namespace VexloPlayer {
namespace {

using testing::longVideoFile;
using testing::videoFile;
using testing::waitUntil;

/// The libraries of Mesa's OpenGL rasteriser, which a graphics context would load.
bool rasteriserLoaded()
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find("libLLVM") != std::string::npos || line.find("swrast_dri") != std::string::npos) {
            return true;
        }
    }
    return false;
}

class SoftwareVideoOutputTest : public testing::QmlViewFixture {};

TEST_F(SoftwareVideoOutputTest, ClassVideoMovesAndFillsItsViewWithoutAGraphicsContext)
{
    testing::LoopbackMediaServer server(longVideoFile.parent_path().string());
    auto layer =
        VexloPlayerLayer::make(makeQtMediaPlatform(), server.url(longVideoFile.filename().string()), "Test pattern");
    VexloPlayerLayerHandle handle(layer);

    show(QStringLiteral("VexloPlayerView"), "player", &handle);
    layer->play();
    ASSERT_TRUE(waitUntil([&] { return readyForDisplay() && layer->isPlaying(); }));
    ASSERT_EQ(graphicsApi(), QSGRendererInterface::Software) << "run with QT_QUICK_BACKEND=software";

    // The picture moves: a later grab differs from an earlier one.
    ASSERT_TRUE(waitUntil([&] { return uncovered(window->grabWindow()) == 0; }))
        << "the picture never covered the view; see software-player-view.png";
    const QImage first = screenshot("software-player-view.png");
    ASSERT_EQ(first.size(), QSize(480, 270));
    ASSERT_TRUE(waitUntil([&] { return window->grabWindow() != first; }));
    // Aspect-fill, as VideoOutput draws it: the 4:3 picture covers the whole 16:9 window.
    EXPECT_EQ(uncovered(screenshot("software-player-view-later.png")), 0);
    EXPECT_FALSE(rasteriserLoaded()) << "an OpenGL driver was loaded while the video played";
}

TEST_F(SoftwareVideoOutputTest, IntroVideoShowsUnderItsVeil)
{
    DispatchQt::QtMainLoopScheduler mainLoop;
    auto controller =
        PlayerControllerWrapped::make(makeQtMediaPlatform(QtMediaUse::playback, QtMediaSources::networkAndLocal),
                                      "file://" + videoFile.string(), mainLoop);
    PlayerControllerHandle handle(controller);

    showIntroVideo(&handle);
    ASSERT_TRUE(waitUntil([&] { return readyForDisplay(); }));
    ASSERT_EQ(graphicsApi(), QSGRendererInterface::Software) << "run with QT_QUICK_BACKEND=software";
    // Under the 40 % black veil nothing is brighter than 60 % (the pattern has pure white), and
    // there is a picture under it, edge to edge.
    const auto brightest = [](const QImage& image) {
        int value = 0;
        for (int y = 0; y < image.height(); y += 10) {
            for (int x = 0; x < image.width(); x += 10) {
                const QColor colour = image.pixelColor(x, y);
                value = std::max({value, colour.red(), colour.green(), colour.blue()});
            }
        }
        return value;
    };
    ASSERT_TRUE(waitUntil([&] { return brightest(window->grabWindow()) > 60; }));
    const QImage image = screenshot("software-intro-view.png");
    EXPECT_LE(brightest(image), 160);
    view.reset(); // before its main loop goes
}

} // namespace
} // namespace VexloPlayer
