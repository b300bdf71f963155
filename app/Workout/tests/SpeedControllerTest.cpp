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
        EXPECT_NEAR(*controller.distance(), row.metres, 1e-6 * (1 + row.metres));
    }
}

TEST(SpeedControllerTest, EachUpdateReplacesTheDistance)
{
    SpeedController controller;
    const std::vector<double> speeds{5, 6, 7};
    controller.update(3000, speeds);
    controller.update(3000, speeds);
    EXPECT_DOUBLE_EQ(*controller.distance(), 18.0);
}

} // namespace
} // namespace VexloWorkout
