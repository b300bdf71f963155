/*
 * Checks that the distance of a ride equals its elapsed time multiplied by the mean of its speeds.
 * The controller can take all speeds at once with update or one at a time with add, and both ways
 * have to give identical results.
 */
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "Workout/SpeedController.h"

namespace VexloWorkout {
namespace {

TEST(SpeedControllerTest, DistanceTable)
{
    struct Row {
        std::int64_t milliseconds;
        std::vector<double> speeds;
        double metres;
    };
    // 3 s at a mean speed of 6 gives 18 m, and 1200 s at 8.5 gives 10 200 m. An empty list gives
    // 0, not a division by zero.
    const Row rows[] = {
        {3000, {5, 6, 7}, 18},
        {3000, {}, 0},
        {0, {5, 6, 7}, 0},
        {1'200'000, std::vector<double>(1200, 8.5), 10'200},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.milliseconds);
        SpeedController controller;
        EXPECT_FALSE(controller.distance().has_value());
        controller.update(row.milliseconds, row.speeds);
        ASSERT_TRUE(controller.distance().has_value());
        // The tolerance grows with the distance: about 0.01 m at 10 200 m, and one millionth of a
        // metre at 0.
        EXPECT_NEAR(*controller.distance(), row.metres, 1e-6 * (1 + row.metres));
    }
}

TEST(SpeedControllerTest, EachUpdateReplacesTheDistance)
{
    SpeedController controller;
    const std::vector<double> speeds{5, 6, 7};
    controller.update(3000, speeds);
    controller.update(3000, speeds);
    // The result is 18 and not 36, because update takes the whole ride each time.
    EXPECT_DOUBLE_EQ(*controller.distance(), 18.0);
}

TEST(SpeedControllerTest, AddingSpeedsOneByOneGivesUpdatesDistanceToTheLastBit)
{
    // Speeds whose single-precision sum differs from the exact one: a kept sum in double, or one
    // started over in another order, shows here.
    const std::vector<std::vector<double>> rides = {
        {5, 6, 7},
        {16'777'216.0, 1.0, 1.0, 1.0},
        {0.1, 0.2, 0.3, 1e-9, 123.456, 7.77},
        std::vector<double>(10'800, 8.3),
    };
    // In the second ride each added 1.0 is lost in single precision, since 16 777 216 + 1 rounds
    // back to 16 777 216; a double would reach 16 777 219.
    for (const auto& speeds : rides) {
        SCOPED_TRACE(speeds.size());
        SpeedController added;
        SpeedController updated;
        for (std::size_t index = 0; index < speeds.size(); ++index) {
            const auto milliseconds = static_cast<std::int64_t>(index + 1) * 1000;
            added.add(milliseconds, speeds[index]);
            // Takes the speeds up to and including this one, so both controllers have seen the
            // same samples at each comparison.
            updated.update(milliseconds, std::span(speeds).first(index + 1));
            ASSERT_EQ(*added.distance(), *updated.distance()) << "after sample " << index;
        }
    }
}

} // namespace
} // namespace VexloWorkout
