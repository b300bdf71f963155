/*
 * Runs the workout clock on virtual time and checks its count, its count-down and how it pulls a
 * drifting video back. The clock leads and the video follows: main.advance() makes the seconds
 * pass, while the test sets the fake player's position by hand and reads the seeks it was sent.
 */
#include <chrono>
#include <memory>

#include <gtest/gtest.h>

#include "Dispatch/VirtualTimeScheduler.h"
#include "VexloPlayer/FakeMediaPlatform.h"
#include "Workout/InGameControlTimer.h"

namespace VexloWorkout {
namespace {

using namespace std::chrono_literals;
using VexloPlayer::MediaTime;

class InGameControlTimerTest : public testing::Test {
protected:
    Dispatch::VirtualTimeScheduler main;
    std::shared_ptr<VexloPlayer::FakeMediaPlatform> platform = VexloPlayer::FakeMediaPlatform::make();
    std::shared_ptr<VexloPlayer::Player> player = platform->makePlayer(platform->makeItem("http://127.0.0.1/c.mp4"));
    // Has to come after the player, since lastPlayer() needs one to have been made. Through it a
    // test moves the video and reads the seeks.
    VexloPlayer::FakePlayer& fake = *platform->lastPlayer();
};

TEST_F(InGameControlTimerTest, StartsPausedAndCountsOnlyWhilePlaying)
{
    auto clock = InGameControlTimer::make(main, player, 10);
    EXPECT_EQ(clock->currentTime.get(), 0);
    EXPECT_EQ(clock->countDown.get(), 0);
    EXPECT_TRUE(clock->isPaused());
    EXPECT_FALSE(clock->seeking.get());
    EXPECT_DOUBLE_EQ(clock->syncRule().tolerance, 0.5);
    main.advance(5s);
    EXPECT_EQ(clock->currentTime.get(), 0);
    EXPECT_TRUE(fake.seekRequests().empty());

    clock->setPaused(false);
    struct Step {
        std::chrono::seconds advance;
        std::int64_t time, countDown;
    };
    // The count-down reaches 0 at the class's end and holds there.
    const Step steps[] = {{1s, 1, 9}, {8s, 9, 1}, {1s, 10, 0}, {3s, 13, 0}};
    // The steps add up: 1 + 8 + 1 + 3 = 13 s on a 10 s class. The time runs on past the end, while
    // the count-down stays at 0 and does not reach -3.
    for (const auto& step : steps) {
        main.advance(step.advance);
        EXPECT_EQ(clock->currentTime.get(), step.time);
        EXPECT_EQ(clock->countDown.get(), step.countDown);
    }
    clock->stop();
    main.advance(5s);
    EXPECT_EQ(clock->currentTime.get(), 13);
}

TEST_F(InGameControlTimerTest, SeeksAVideoThatDriftsEveryThirdSecond)
{
    auto clock = InGameControlTimer::make(main, player, 100);
    clock->setPaused(false);
    fake.setCurrentTime(MediaTime::makeWithSeconds(1.0, 6000));
    main.advance(3s); // checks at 0 (in step) and at 3 (2 s behind)
    ASSERT_EQ(fake.seekRequests().size(), 1u);
    // The seek aims one second ahead of the clock, at 4 when it reads 3.
    EXPECT_DOUBLE_EQ(fake.seekRequests().front().seconds(), 4.0);
    EXPECT_EQ(fake.seekRequests().front().timescale, 6000);
    EXPECT_TRUE(clock->seeking.get());
    EXPECT_DOUBLE_EQ(clock->syncRule().tolerance, 1.0);
    main.advance(1s); // no check at 4, however large the drift
    EXPECT_EQ(fake.seekRequests().size(), 1u);
    fake.setCurrentTime(MediaTime::makeWithSeconds(5.5, 6000));
    // The clock now reads 6, a third second, so the video is checked again: 5.5 is 0.5 s off,
    // within the 1.0 s allowed while seeking, and the seek counts as done.
    main.advance(2s);
    EXPECT_FALSE(clock->seeking.get());
}

// A null player is accepted: there is no video to keep in step, and the count goes on, 100 - 3 =
// 97.
TEST_F(InGameControlTimerTest, WithoutAPlayerTheClockStillRuns)
{
    auto clock = InGameControlTimer::make(main, nullptr, 100);
    clock->setPaused(false);
    main.advance(3s);
    EXPECT_EQ(clock->currentTime.get(), 3);
    EXPECT_EQ(clock->countDown.get(), 97);
}

} // namespace
} // namespace VexloWorkout
