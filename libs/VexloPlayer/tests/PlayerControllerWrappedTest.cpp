/*
 * Checks how PlayerControllerWrapped turns its bound values into calls on a player, using a
 * scripted platform and a virtual main loop. Changes to playing, volume and seek time reach the
 * player only when the main loop runs, so the tests set a value, run the loop and then read the
 * player's counters. The end of the item is handled at once, without a turn. The fixture keeps its
 * own references to the player and item, so they can still be examined after the controller has
 * let go of them.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Dispatch/VirtualTimeScheduler.h"
#include "VexloPlayer/FakeMediaPlatform.h"
#include "VexloPlayer/PlayerControllerWrapped.h"
#include "support/RecordingSink.h"

namespace VexloPlayer {
namespace {

constexpr const char* introUrl = "https://media.example/intro.mp4";

/// An intro-video controller on the scripted platform; its main loop is a virtual one.
class ControllerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Making the controller also makes its player and item on the platform, so the last ones
        // made are the controller's own.
        controller = PlayerControllerWrapped::make(platform, introUrl, mainLoop);
        player = platform->lastPlayer();
        item = platform->lastItem();
    }

    /// What VideoPresentation does when it comes on screen.
    void appear()
    {
        // Binding comes first, since the values set below have no effect on the player without it.
        controller->binding();
        controller->isLoop() = true;
        controller->isPlaying() = true;
    }

    // Declared before the controller, so the loop the controller was given is destroyed after it.
    Dispatch::VirtualTimeScheduler mainLoop;
    std::shared_ptr<FakeMediaPlatform> platform = FakeMediaPlatform::make();
    std::shared_ptr<PlayerControllerWrapped> controller;
    std::shared_ptr<FakePlayer> player;
    std::shared_ptr<FakePlayerItem> item;
};

// Until binding() is called, neither a turn of the main loop nor the end of the item makes the
// player do anything.
TEST_F(ControllerFixture, NothingHappensBeforeBinding)
{
    EXPECT_EQ(controller->id(), introUrl);
    EXPECT_EQ(controller->player(), player);
    EXPECT_EQ(player->currentItem(), item);
    mainLoop.runUntilIdle();
    EXPECT_EQ(player->playCount(), 0);
    player->playToEnd();
    EXPECT_TRUE(player->seekRequests().empty());
}

TEST_F(ControllerFixture, AppearingPlaysSilentlyFromTheStartAndLoops)
{
    // The player's debug lines go through the logger (never to standard output).
    static const auto lines = LogCentral::testing::RecordingSink::installed("VexloPlayer", LogCentral::LogLevel::debug);
    appear();
    EXPECT_EQ(player->playCount(), 0); // deliveries wait for the main loop
    mainLoop.runUntilIdle();
    std::string output;
    for (const auto& message : lines->messages()) {
        output += message.text() + "\n";
    }
    // Two deliveries of the playing flag (binding's current value, then the assignment), both true.
    EXPECT_EQ(player->playCount(), 2);
    EXPECT_EQ(player->volume(), 0.0F);
    EXPECT_NE(output.find("\"Volume 0 -  current: 0.0\""), std::string::npos) << output;
    EXPECT_TRUE(player->seekRequests().empty());

    // Each end seeks to zero and plays once more, without a turn of the main loop: the play count
    // goes from 2 to 3 and then to 4.
    for (int round = 1; round <= 2; ++round) {
        player->playToEnd();
        ASSERT_EQ(player->seekRequests().size(), static_cast<std::size_t>(round));
        EXPECT_EQ(player->seekRequests().back(), MediaTime::zero());
        EXPECT_EQ(player->playCount(), 2 + round);
    }
}

TEST_F(ControllerFixture, VolumeIsAPercentage)
{
    appear();
    // The percentage is divided by 100, so 50 becomes 0.5; the final 0 shows that the volume can
    // come down again.
    for (const auto& [percent, expected] : {std::pair{50L, 0.5F}, std::pair{100L, 1.0F}, std::pair{0L, 0.0F}}) {
        controller->volume() = percent;
        mainLoop.runUntilIdle();
        EXPECT_EQ(player->volume(), expected) << percent;
    }
}

TEST_F(ControllerFixture, SeekTimeSeeksOnTheNextTurnOnlyWhenSet)
{
    appear();
    mainLoop.runUntilIdle();
    controller->seekTime() = MediaTime::makeWithSeconds(4, 600);
    EXPECT_TRUE(player->seekRequests().empty());
    mainLoop.runOneTurn();
    ASSERT_EQ(player->seekRequests().size(), 1U);
    EXPECT_EQ(player->seekRequests()[0], MediaTime::makeWithSeconds(4, 600));
    // An empty value is delivered too but asks for no seek, so the count stays at 1.
    controller->seekTime() = std::nullopt;
    mainLoop.runUntilIdle();
    EXPECT_EQ(player->seekRequests().size(), 1U);
}

TEST_F(ControllerFixture, LoopCanBeSwitchedOffAndOnAgain)
{
    appear();
    mainLoop.runUntilIdle();
    // The loop flag is looked at when the end comes, so switching it takes effect without running
    // the main loop.
    controller->isLoop() = false;
    player->playToEnd();
    EXPECT_TRUE(player->seekRequests().empty());
    controller->isLoop() = true;
    player->playToEnd();
    EXPECT_EQ(player->seekRequests().size(), 1U);
}

TEST_F(ControllerFixture, PauseAndPlayInOneTurnPlaysTwice)
{
    appear();
    mainLoop.runUntilIdle();
    const int before = player->playCount();
    // Both deliveries run after the flag is true again and act on the value they find then. The
    // change to false therefore gives a second play rather than a pause.
    controller->isPlaying() = false;
    controller->isPlaying() = true;
    mainLoop.runUntilIdle();
    EXPECT_EQ(player->playCount(), before + 2);
    EXPECT_EQ(player->pauseCount(), 0);
}

TEST_F(ControllerFixture, WithoutAnItemAnyEndRestarts)
{
    // Taken away before binding, so there is no item to match an end against, and the end of
    // another player's item makes this player seek as well.
    player->replaceCurrentItem(nullptr);
    appear();
    mainLoop.runUntilIdle();
    auto other = platform->makePlayer("https://media.example/other.mp4");
    std::static_pointer_cast<FakePlayer>(other)->playToEnd();
    EXPECT_EQ(player->seekRequests().size(), 1U);
}

TEST_F(ControllerFixture, ReleaseLetsGoOfThePlayerForGood)
{
    appear();
    mainLoop.runUntilIdle();
    // What disappearing does.
    controller->isPlaying() = false;
    // The change to false has not been delivered yet. Releasing first means the turn run below
    // finds no player, and the play count stays as it was.
    controller->release();
    EXPECT_EQ(controller->player(), nullptr);
    std::weak_ptr<FakePlayer> weakPlayer = player;
    const int plays = player->playCount();
    player->playToEnd();
    EXPECT_TRUE(player->seekRequests().empty());
    mainLoop.runUntilIdle();
    EXPECT_EQ(player->playCount(), plays);
    EXPECT_TRUE(controller->isPlaying().get() == false);
    // The fixture's reference is the last one; the weak pointer would not expire if the controller
    // or a delivery still held the player.
    player.reset();
    EXPECT_TRUE(weakPlayer.expired());

    // Appearing again shows nothing: there is no player to drive.
    appear();
    mainLoop.runUntilIdle();
    EXPECT_EQ(controller->player(), nullptr);
}

// Equality goes by address: the two equal controllers are separate objects, each made with a
// player of its own.
TEST_F(ControllerFixture, ControllersOfTheSameAddressAreEqual)
{
    auto same = PlayerControllerWrapped::make(platform, introUrl, mainLoop);
    auto other = PlayerControllerWrapped::make(platform, "https://media.example/other.mp4", mainLoop);
    EXPECT_TRUE(*controller == *same);
    EXPECT_FALSE(*controller == *other);
}

TEST_F(ControllerFixture, AGoneControllerHearsNothing)
{
    appear();
    // The deliveries queued by appearing are still waiting here. They must not keep the controller
    // alive or act for it, and its interest in the item's end must go with it.
    controller.reset();
    mainLoop.runUntilIdle();
    player->playToEnd();
    EXPECT_TRUE(player->seekRequests().empty());
}

} // namespace
} // namespace VexloPlayer
