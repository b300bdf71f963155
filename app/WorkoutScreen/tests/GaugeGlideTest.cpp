/*
 * Asks a GaugeGlide for its place at chosen moments, which are passed in, so no scheduler is
 * needed. The glide follows a quadratic curve for half a second, slow at both ends, and the drawn
 * value is the place rounded to a whole point.
 */
#include <chrono>
#include <vector>

#include <gtest/gtest.h>

#include "WorkoutScreen/GaugeGlide.h"

namespace VexloWorkoutScreen {
namespace {

using namespace std::chrono_literals;

constexpr Dispatch::TimePoint at(Dispatch::Duration since)
{
    // All moments lie 10 s past the clock's zero, so places have to follow from time differences.
    return Dispatch::TimePoint{} + 10s + since;
}

TEST(GaugeGlideTest, EasesInAndOutOverHalfASecondOnWholePoints)
{
    GaugeGlide glide(0);
    EXPECT_FALSE(glide.isGliding(at(0ms))) << "the first place is taken at once";
    ASSERT_TRUE(glide.moveTo(100, at(0ms)));
    struct Case {
        Dispatch::Duration since;
        double place;
        double drawn;
        bool gliding;
    };
    // At 125 ms a quarter of the time is gone: 2 x 0.25 x 0.25 of 100 is 12.5. The second half
    // mirrors this, giving 87.5 at 375 ms. At 490 ms the marker is already drawn at 100 but still
    // counts as gliding until 500 ms.
    const std::vector<Case> cases{
        {0ms, 0, 0, true},        {50ms, 2, 2, true},      {125ms, 12.5, 13, true}, // halves round up
        {250ms, 50, 50, true},    {375ms, 87.5, 88, true}, {490ms, 99.92, 100, true},
        {500ms, 100, 100, false}, {2s, 100, 100, false},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(glide.placeAt(at(c.since)), c.place, 1e-9) << c.since.count();
        EXPECT_EQ(glide.drawnAt(at(c.since)), c.drawn) << c.since.count();
        EXPECT_EQ(glide.isGliding(at(c.since)), c.gliding) << c.since.count();
    }
}

TEST(GaugeGlideTest, ANewTargetStartsFromWhereTheMarkerIsTheSameTargetChangesNothing)
{
    GaugeGlide glide(0);
    glide.moveTo(100, at(0ms));
    EXPECT_FALSE(glide.moveTo(100, at(250ms))) << "the same target does not start the glide again";
    // A glide started again at 250 ms would stand at 56.25 here.
    EXPECT_NEAR(glide.placeAt(at(375ms)), 87.5, 1e-9);

    GaugeGlide back(0);
    back.moveTo(100, at(0ms));
    // The marker is at 50 at this moment, and the new glide takes its own full half second from
    // there, ending at 750 ms.
    ASSERT_TRUE(back.moveTo(0, at(250ms))); // half way up, turned back
    EXPECT_NEAR(back.placeAt(at(250ms)), 50, 1e-9) << "no jump";
    EXPECT_NEAR(back.placeAt(at(500ms)), 25, 1e-9) << "half a glide from 50 to 0";
    EXPECT_TRUE(back.isGliding(at(700ms))) << "a full half second from the turn";
    EXPECT_EQ(back.drawnAt(at(750ms)), 0);
    EXPECT_FALSE(back.isGliding(at(750ms)));
}

} // namespace
} // namespace VexloWorkoutScreen
