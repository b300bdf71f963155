#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "VexloPlayer/MediaPlatform.h"
#include "VexloPlayer/Player.h"
#include "VexloPlayer/PlayerDrawingLayer.h"
#include "VexloPlayer/PlayerItem.h"

namespace VexloPlayer::testing {

/// One video stack under test and the way a test drives it: the fake is told what a real stack
/// would report, the Qt backend is given its event loop until it reports it.
class MediaPlatformHarness {
public:
    virtual ~MediaPlatformHarness() = default;
    virtual std::shared_ptr<MediaPlatform> platform() = 0;
    /// A short video the backend can play.
    virtual std::string playableUrl() = 0;
    /// Lets the backend work until `done` holds; false when it never does.
    virtual bool runUntil(const std::function<bool()>& done) = 0;
    /// What a stack reports once `layer`'s player has loaded its item and shown the first picture.
    virtual void showFirstPicture(PlayerDrawingLayer& layer) = 0;
    /// What a stack reports once `player`'s pending seek has landed.
    virtual void landSeek(Player& player) = 0;
};

struct MediaPlatformKind {
    std::string name;
    std::function<std::unique_ptr<MediaPlatformHarness>()> make;
};

inline void PrintTo(const MediaPlatformKind& kind, std::ostream* out)
{
    *out << kind.name;
}

inline std::string mediaPlatformKindName(const ::testing::TestParamInfo<MediaPlatformKind>& info)
{
    return info.param.name;
}

/// The contract of `MediaPlatform` and what it makes, kept by every backend. A program
/// instantiates it with INSTANTIATE_TEST_SUITE_P(Kind, MediaPlatformConformance, ...).
class MediaPlatformConformance : public ::testing::TestWithParam<MediaPlatformKind> {
protected:
    void SetUp() override { harness = GetParam().make(); }
    void TearDown() override { harness.reset(); }

    /// A player of the playable video with a drawing layer, playing and showing its first picture.
    void startPlaying()
    {
        player = harness->platform()->makePlayer(harness->playableUrl());
        layer = harness->platform()->makeDrawingLayer(player);
        player->play();
        harness->showFirstPicture(*layer);
        ASSERT_TRUE(harness->runUntil([this] {
            return layer->isReadyForDisplay() && player->timeControlStatus() == TimeControlStatus::playing;
        }));
    }

    std::unique_ptr<MediaPlatformHarness> harness;
    std::shared_ptr<Player> player;
    std::shared_ptr<PlayerDrawingLayer> layer;
};

TEST_P(MediaPlatformConformance, MakesItemsPlayersAndLayersThatBelongTogether)
{
    auto& platform = *harness->platform();
    const auto url = harness->playableUrl();
    auto item = platform.makeItem(url);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->url(), url);
    EXPECT_EQ(item->status(), PlayerItemStatus::unknown);

    auto made = platform.makePlayer(item);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->currentItem(), item);
    EXPECT_EQ(made->rate(), 0.0);
    EXPECT_EQ(made->timeControlStatus(), TimeControlStatus::paused);
    EXPECT_FALSE(made->isSeeking());

    auto drawing = platform.makeDrawingLayer(made);
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(drawing->player(), made);
    EXPECT_FALSE(drawing->isReadyForDisplay());
    EXPECT_EQ(drawing->videoGravity(), VideoGravity::resizeAspect);
    drawing->setFrame(Rect{0, 0, 640, 360});
    EXPECT_EQ(drawing->frame(), (Rect{0, 0, 640, 360}));
    // A view without a picture of its own accepts and lets go of no display at all.
    drawing->attachDisplay(nullptr);
    drawing->detachDisplay(nullptr);

    EXPECT_EQ(platform.makePlayer(std::shared_ptr<PlayerItem>())->currentItem(), nullptr);
    EXPECT_EQ(platform.makePlayer(url)->currentItem()->url(), url);
}

TEST_P(MediaPlatformConformance, PlaysAndPausesWithRateAndStatusInStep)
{
    ASSERT_NO_FATAL_FAILURE(startPlaying());
    EXPECT_GT(player->rate(), 0.0);

    player->pause();
    ASSERT_TRUE(harness->runUntil([this] { return player->timeControlStatus() == TimeControlStatus::paused; }));
    EXPECT_EQ(player->rate(), 0.0);

    player->setVolume(0.25F);
    ASSERT_TRUE(harness->runUntil([this] { return player->volume() == 0.25F; }));
}

TEST_P(MediaPlatformConformance, ASeekCompletesOnceAndMovesTheClock)
{
    ASSERT_NO_FATAL_FAILURE(startPlaying());
    int completions = 0;
    bool landed = false;
    player->seek(MediaTime::fromMilliseconds(1000), [&](bool finished) {
        ++completions;
        landed = finished;
    });
    EXPECT_TRUE(player->isSeeking());
    harness->landSeek(*player);
    ASSERT_TRUE(harness->runUntil([&] { return completions > 0; }));
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(landed);
    EXPECT_FALSE(player->isSeeking());
    EXPECT_NEAR(player->currentTime().seconds(), 1.0, 0.5);
}

} // namespace VexloPlayer::testing
