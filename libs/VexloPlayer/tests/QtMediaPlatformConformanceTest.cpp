#include <filesystem>
#include <memory>

#include "VexloPlayer/MediaPlatform.h"
#include "support/EventWait.h"
#include "support/MediaPlatformConformance.h"

namespace VexloPlayer::testing {
namespace {

/// QtMultimedia playing the test video from a file: the harness runs the event loop until the
/// stack has reported what the test waits for.
class QtHarness final : public MediaPlatformHarness {
public:
    std::shared_ptr<MediaPlatform> platform() override { return m_platform; }
    std::string playableUrl() override { return "file://" + std::filesystem::path(VEXLO_PLAYER_TEST_VIDEO).string(); }
    bool runUntil(const std::function<bool()>& done) override { return waitUntil(done); }
    void showFirstPicture(PlayerDrawingLayer& layer) override
    {
        EXPECT_TRUE(waitUntil([&layer] { return layer.isReadyForDisplay(); }));
    }
    void landSeek(Player& player) override
    {
        EXPECT_TRUE(waitUntil([&player] { return !player.isSeeking(); }));
    }

private:
    std::shared_ptr<MediaPlatform> m_platform =
        makeQtMediaPlatform(QtMediaUse::playback, QtMediaSources::networkAndLocal);
};

INSTANTIATE_TEST_SUITE_P(Qt, MediaPlatformConformance,
                         ::testing::Values(MediaPlatformKind{"Qt", [] { return std::make_unique<QtHarness>(); }}),
                         mediaPlatformKindName);

} // namespace
} // namespace VexloPlayer::testing
