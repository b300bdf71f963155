/*
 * Checks how the player controller reports a video that becomes ready, never does, or reaches its
 * end. A fake platform supplies the drawing layer and player, and virtual time lets the 5 s delay
 * and the 35 s limit be tested to the millisecond.
 */
#include <chrono>
#include <memory>
#include <stdexcept>

#include <gtest/gtest.h>

#include "Dispatch/VirtualTimeScheduler.h"
#include "VexloPlayer/FakeMediaPlatform.h"
#include "VexloPlayer/VexloPlayerLayer.h"
#include "Workout/PlayerController.h"

namespace VexloWorkout {
namespace {

using namespace std::chrono_literals;

class PlayerControllerTest : public testing::Test {
protected:
    std::shared_ptr<PlayerController> make()
    {
        return PlayerController::make(main, platform, "http://127.0.0.1/c.mp4", "Class", {0, 0, 1920, 1080});
    }

    Dispatch::VirtualTimeScheduler main;
    std::shared_ptr<VexloPlayer::FakeMediaPlatform> platform = VexloPlayer::FakeMediaPlatform::make();
};

TEST_F(PlayerControllerTest, ReadinessIsReportedFiveSecondsLateOrTimesOut)
{
    struct Row {
        const char* name;
        // Empty means that the layer never becomes ready.
        std::optional<std::chrono::seconds> readyAt;
        bool readyAtEnd, errorAtEnd;
    };
    const Row rows[] = {
        {"ready at 2 s: reported at 7 s", 2s, true, false},
        {"never ready: an error at 35 s", std::nullopt, false, true},
        {"ready at 31 s: too late", 31s, false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto controller = make();
        const auto start = main.now();
        controller->watchReadiness();
        if (row.readyAt) {
            main.advance(*row.readyAt);
            // Each row makes its own controller on the shared platform, so the last layer is the
            // one belonging to this row.
            platform->lastDrawingLayer()->setReadyForDisplay(true);
            // Stops 1 ms short of the delay to show that readiness isn't reported early.
            main.advance(5s - 1ms);
            EXPECT_FALSE(controller->isReady.get()) << "reported 5 s late";
            main.advance(1ms);
        }
        // Skipped by the row that is ready at 31 s: with the delay its clock already stands at 36
        // s, past the limit. That is also why it fails, as its report would be due after 35 s.
        if (main.now() < start + 35s) {
            main.advanceTo(start + 35s - 1ms);
            EXPECT_FALSE(controller->errorNotLoad.get()) << "the watch ends 30 s after the first delayed state";
        }
        // Runs well past the limit, so a late error after a reported readiness would show up too.
        main.advance(60s);
        EXPECT_EQ(controller->isReady.get(), row.readyAtEnd);
        EXPECT_EQ(controller->errorNotLoad.get(), row.errorAtEnd);
        controller->stop();
    }
}

TEST_F(PlayerControllerTest, ACancelledWatchNeverReportsAnError)
{
    auto controller = make();
    controller->watchReadiness();
    main.advance(10s);
    controller->cancelReadinessWatch();
    // Passes the 35 s at which the watch would have raised its error.
    main.advance(60s);
    EXPECT_FALSE(controller->errorNotLoad.get());
}

TEST_F(PlayerControllerTest, TheVideosEndCompletesOnceAndStays)
{
    auto controller = make();
    EXPECT_FALSE(controller->player()->player()->allowsExternalPlayback());
    controller->watchReadiness();
    controller->player()->play();
    platform->lastPlayer()->playToEnd();
    // Checked without running the scheduler: completion is set while playToEnd() runs.
    EXPECT_TRUE(controller->isCompleted.get());
    // Playing again after the end must not take the completion back.
    controller->player()->play();
    EXPECT_TRUE(controller->isCompleted.get());
    controller->stop();
    EXPECT_GE(platform->lastPlayer()->pauseCount(), 1);
}

TEST_F(PlayerControllerTest, AClassWithoutAVideoIsRefused)
{
    EXPECT_THROW((void)PlayerController::make(main, platform, "", "Class", {}), std::invalid_argument);
}

} // namespace
} // namespace VexloWorkout
