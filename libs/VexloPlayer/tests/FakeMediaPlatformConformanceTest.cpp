/*
 * Runs the shared MediaPlatformConformance tests on the fake media platform, through a harness
 * that sets the states of the fake's objects directly.
 */
#include <memory>

#include "VexloPlayer/FakeMediaPlatform.h"
#include "support/MediaPlatformConformance.h"

namespace VexloPlayer::testing {
namespace {

/// The scripted stack: the harness reports what a real one would, at once.
class FakeHarness final : public MediaPlatformHarness {
public:
    std::shared_ptr<MediaPlatform> platform() override { return m_platform; }
    std::string playableUrl() override { return "https://media.example/class.mp4"; }
    // Asks once and does not wait, so the condition must already hold when this is called.
    bool runUntil(const std::function<bool()>& done) override { return done(); }
    void showFirstPicture(PlayerDrawingLayer& layer) override
    {
        // Without a current item only the layer is made ready. The casts are unchecked: layer,
        // item and player must be the fake's own.
        if (auto item = std::static_pointer_cast<FakePlayerItem>(layer.player()->currentItem())) {
            item->reportStatus(PlayerItemStatus::readyToPlay);
        }
        static_cast<FakeDrawingLayer&>(layer).setReadyForDisplay(true);
    }
    void landSeek(Player& player) override { static_cast<FakePlayer&>(player).finishSeek(); }

private:
    std::shared_ptr<FakeMediaPlatform> m_platform = FakeMediaPlatform::make();
};

INSTANTIATE_TEST_SUITE_P(Fake, MediaPlatformConformance,
                         ::testing::Values(MediaPlatformKind{"Fake", [] { return std::make_unique<FakeHarness>(); }}),
                         mediaPlatformKindName);

} // namespace
} // namespace VexloPlayer::testing
