/*
 * Checks VexloLaunch on a virtual main scheduler: when its finish callback comes, that stopping or
 * destroying it cancels a finish already asked for, and how its frame counter loops over the logo
 * textures. Steps are 50 ms apart, so each expected moment can be worked out to the millisecond.
 */
#include <chrono>

#include <gtest/gtest.h>

#include "Dispatch/VirtualTimeScheduler.h"
#include "Shell/VexloLaunch.h"

namespace VexloShell {
namespace {

using std::chrono::milliseconds;

TEST(VexloLaunch, FinishesAQuarterSecondAfterTheStepLimit)
{
    Dispatch::VirtualTimeScheduler main;
    int finished = 0;
    VexloLaunch launch(main, [&finished] { ++finished; });
    launch.start();
    main.advance(milliseconds(3000));
    EXPECT_EQ(finished, 0) << "still counting at 3.0 s";
    main.advance(milliseconds(249));
    EXPECT_EQ(finished, 0) << "the 62nd step (3.1 s) asks for the end 0.15 s later";
    main.advance(milliseconds(1));
    EXPECT_EQ(finished, 1) << "the end at 3.25 s";
    // The 63rd step, at 3.15 s, asks for its own end at 3.30 s, so whoever supplies the callback
    // must expect it more than once.
    main.advance(milliseconds(50));
    EXPECT_EQ(finished, 2) << "every later step asks again";
}

TEST(VexloLaunch, RemovedBeforeItsEndNeverFinishes)
{
    Dispatch::VirtualTimeScheduler main;
    int finished = 0;
    {
        VexloLaunch launch(main, [&finished] { ++finished; });
        launch.start();
        // 3.12 s lies between the 62nd step at 3.10 s and its end at 3.25 s, so a finish is
        // pending when stop() comes.
        main.advance(milliseconds(3120));
        launch.stop();
        main.advance(milliseconds(500));
        EXPECT_EQ(finished, 0) << "a finish asked for before the stop does not come";
        launch.start();
        // The restarted count is at 3.2 s here, so again a finish is pending when the block
        // destroys the launch.
        main.advance(milliseconds(3200));
    }
    main.advance(milliseconds(500));
    EXPECT_EQ(finished, 0) << "nor one asked for by a launch that is gone";
}

TEST(VexloLaunch, TurnsItsLogoFramesInALoop)
{
    EXPECT_EQ(VexloLaunch::frameName(0), "VEXLO-Loading_00000");
    EXPECT_EQ(VexloLaunch::frameName(17), "VEXLO-Loading_00017");
    EXPECT_EQ(VexloLaunch::loadingTextures().size(), 35U);
    EXPECT_EQ(VexloLaunch::loadingTextures().back(), "VEXLO-Loading_00034");

    Dispatch::VirtualTimeScheduler main;
    VexloLaunch launch(main, [] {});
    EXPECT_EQ(launch.frame.get(), 17) << "frame 17 before the loop";
    launch.start();
    struct Step {
        int ticks;
        int frame;
    };
    // Ticks since the start, and the frame on screen then.
    for (const auto [ticks, frame] : {Step{0, 0}, Step{1, 1}, Step{34, 34}, Step{35, 0}, Step{36, 1}}) {
        SCOPED_TRACE(ticks);
        Dispatch::VirtualTimeScheduler clock;
        VexloLaunch counted(clock, [] {});
        counted.start();
        // 35 ticks are 1750 ms and give frame 0 again, because the frames run from 0 to 34.
        clock.advance(milliseconds(50 * ticks));
        EXPECT_EQ(counted.frame.get(), frame);
    }
    // This launch was started but its scheduler never advanced, so start() itself moves the frame
    // from 17 to 0.
    EXPECT_EQ(launch.frame.get(), 0) << "the loop starts at frame 0";
}

} // namespace
} // namespace VexloShell
