#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "Workout/Compliance.h"

namespace VexloWorkout {
namespace {

TEST(ComplianceTest, OneSecondScoresTable)
{
    struct Row {
        int scale;
        bool linear;
        float min, max, value, earned;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Row rows[] = {
        // Linear around 90: on target, above and below within 10 %, outside.
        {1, true, 90, 90, 90, 1},
        {1, true, 90, 90, 95, 5 * (90.0f / 95) - 4},
        {1, true, 90, 90, 85, 5 * (85.0f / 90) - 4},
        {1, true, 90, 90, 80, 0},
        {1, true, 90, 90, 0, 0},
        // Ends both 0: target 0, every second earns the full scale.
        {3, true, 0, 0, 55, 3},
        // Range mode: full scale inside (ends included), nothing outside.
        {3, false, 120, 140, 130, 3},
        {3, false, 120, 140, 120, 3},
        {3, false, 120, 140, 140, 3},
        {3, false, 120, 140, 141, 0},
        {3, false, 120, 140, 0, 0},
        // A scale of 0 or less never changes the points.
        {0, true, 90, 90, 90, 0},
        {-2, false, 120, 140, 130, 0},
        // A reading that is not a number, and a reversed range, earn nothing and do not fail.
        {2, true, 90, 90, nan, 0},
        {2, false, 120, 140, nan, 0},
        {2, false, 140, 120, 130, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.scale << (row.linear ? " linear " : " range ") << row.min << "..."
                                        << row.max << " value " << row.value);
        Compliance compliance;
        compliance.update(row.scale, row.linear, row.min, row.max, row.value);
        EXPECT_NEAR(compliance.points.get(), row.earned, 1e-5);
    }
}

TEST(ComplianceTest, PointsAccumulateAndAreAnnouncedBeforeStored)
{
    Compliance compliance;
    std::vector<std::pair<float, float>> seen; // (announced, stored at that moment)
    auto subscription = compliance.points.publisher().sink(
        [&](const float& value) { seen.emplace_back(value, compliance.points.get()); });
    for (int second = 0; second < 10; ++second) {
        compliance.update(3, true, 100, 100, 100);
    }
    EXPECT_FLOAT_EQ(compliance.points.get(), 30.0f);
    ASSERT_EQ(seen.size(), 11u);
    EXPECT_FLOAT_EQ(seen[1].first, 3.0f);
    EXPECT_FLOAT_EQ(seen[1].second, 0.0f);
}

TEST(ComplianceTest, TargetAndIdentity)
{
    Compliance fresh;
    EXPECT_FLOAT_EQ(fresh.target(), 0.0f);
    EXPECT_FLOAT_EQ(fresh.rangePoints(5), 0.0f);

    Compliance a;
    Compliance b;
    a.update(1, false, 80, 100, 0);
    b.update(5, false, 80, 100, 50);
    EXPECT_EQ(a, b);
    b.update(5, true, 80, 100, 50);
    EXPECT_NE(a, b);
    EXPECT_FLOAT_EQ(a.target(), 90.0f);
}

} // namespace
} // namespace VexloWorkout
