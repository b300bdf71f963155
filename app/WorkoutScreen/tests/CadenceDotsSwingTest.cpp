/*
 * Steps a CadenceDotsSwing by hand, without a clock, and compares the two dot sizes after each
 * stretch of steps. A tempo given as seconds per swap sets the interval between steps, while the
 * difference between the sizes sets how many steps a swap takes. The tests cover a full swing and
 * back, a change of tempo and values that give no tempo.
 */
#include <chrono>
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "WorkoutScreen/CadenceDotsSwing.h"

namespace VexloWorkoutScreen {
namespace {

using namespace std::chrono_literals;
using Sizes = CadenceDotsSwing::Sizes;

TEST(CadenceDotsSwingTest, SwapsInOnePointStepsAndSwingsBackWithoutEnd)
{
    CadenceDotsSwing swing(CadenceDotsSwing::desktopBig, CadenceDotsSwing::desktopSmall);
    EXPECT_EQ(swing.sizes(), (Sizes{20, 10})) << "at rest a large dot, then a small one";
    // 60 / 90 is 0.667 s for a revolution, and half of that is 0.333 s for a swap. Sizes 20 and 10
    // are ten points apart, so ten steps of 1/30 s fill it.
    ASSERT_TRUE(swing.setSwapSeconds(60.0 / 90 / 2)); // 90 rpm: a swap every third of a second
    EXPECT_EQ(swing.steps(), 10);
    EXPECT_NEAR(std::chrono::duration<double>(swing.stepInterval()).count(), 1.0 / 30, 1e-9);

    struct Case {
        int stepsTaken; // in all, from the start
        Sizes sizes;
    };
    const std::vector<Case> cases{
        {1, {19, 11}},  {5, {15, 15}}, {10, {10, 20}}, // the swap is done
        {11, {11, 19}},                                // and turns back
        {20, {20, 10}},                                // a whole revolution
        {21, {19, 11}},                                // and turns again
    };
    // Carried over from case to case, since stepsTaken counts from the start and the swing is not
    // made anew.
    int taken = 0;
    for (const auto& c : cases) {
        for (; taken < c.stepsTaken; ++taken) {
            swing.step();
        }
        EXPECT_EQ(swing.sizes(), c.sizes) << "after " << c.stepsTaken << " steps";
    }
}

TEST(CadenceDotsSwingTest, ANewTempoRestartsFromRestTheSameOneLeavesItRunning)
{
    CadenceDotsSwing swing(20, 10);
    swing.setSwapSeconds(0.5); // 60 rpm
    EXPECT_EQ(swing.stepInterval(), 50ms);
    swing.step();
    swing.step();
    EXPECT_FALSE(swing.setSwapSeconds(0.5)) << "a block with the same target";
    // Two steps from rest, kept: a restart would have given 20 and 10.
    EXPECT_EQ(swing.sizes(), (Sizes{18, 12}));
    EXPECT_TRUE(swing.setSwapSeconds(0.25)); // 120 rpm halves the swap
    EXPECT_EQ(swing.stepInterval(), 25ms);
    EXPECT_EQ(swing.sizes(), (Sizes{20, 10})) << "a new tempo starts from rest";
}

TEST(CadenceDotsSwingTest, StaysAtRestWithoutAPositiveFiniteSwap)
{
    // 0: no tempo yet; infinity: a target cadence of 0.
    for (const double seconds : {0.0, -1.0, std::numeric_limits<double>::infinity()}) {
        CadenceDotsSwing swing(20, 10);
        swing.setSwapSeconds(0.5);
        // Moves the dots to 19 and 11 first, so that the return to rest below is a real change.
        swing.step();
        swing.setSwapSeconds(seconds);
        // A step without a tempo must leave the sizes alone.
        swing.step();
        EXPECT_FALSE(swing.isSwinging()) << seconds;
        EXPECT_EQ(swing.stepInterval(), Dispatch::Duration::zero()) << seconds;
        EXPECT_EQ(swing.sizes(), (Sizes{20, 10})) << seconds;
    }
    CadenceDotsSwing phone(14, 6);
    // Split over 14 - 6 = 8 steps, this swap would need steps of far less than a nanosecond, so
    // the interval is held at its lower bound.
    phone.setSwapSeconds(1e-9);
    EXPECT_EQ(phone.steps(), 8);
    EXPECT_EQ(phone.stepInterval(), CadenceDotsSwing::shortestStep);
}

} // namespace
} // namespace VexloWorkoutScreen
