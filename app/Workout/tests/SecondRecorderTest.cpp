/*
 * Feeds single seconds of sensor readings to the recorder and compares the samples that come out.
 * Within one recorder a reading that cannot be stored is replaced by the value of the sample
 * before, so the order of the record calls matters and each table row starts with a fresh
 * recorder. The watts used for calories are a separate static calculation that needs no recorder.
 */
#include <limits>
#include <optional>

#include <gtest/gtest.h>

#include "Workout/SecondRecorder.h"

namespace VexloWorkout {
namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

TEST(SecondRecorderTest, ReadingsBecomeTheStoredSample)
{
    SecondRecorder recorder;
    // Cadence and heart rate lose their fraction (89.9 becomes 89, 141.6 becomes 141), while the
    // points are rounded (12.5 becomes 13, 3.49 becomes 3).
    const auto first = recorder.record(0, 207.0f, 89.9f, 141.6f, 8.25, 12.5f, 3.49f, 0.2, 0.2);
    EXPECT_EQ(first, (RecordedSecond{207, 89, 141, 0, 13, 3, 8.25, 0.2, 0.2}));
    // Without a power device the sample has no power.
    const auto second = recorder.record(1, std::nullopt, 90, 142, 8.3, 13.2f, 4, 0.2, 0.4);
    EXPECT_EQ(second.power, 0);
    EXPECT_EQ(second.timeMiliseconds, 1000);
}

TEST(SecondRecorderTest, BadReadingsKeepTheLastGoodValue)
{
    struct Row {
        const char* name;
        std::optional<float> watts;
        float cadence, heartRate;
        double speed;
        float points;
    };
    // 3e9 is finite but above 2 147 483 647, the largest 32-bit signed integer. The speed stays a
    // double, so the last row gives it an ordinary 8.0, equal to the good one.
    const Row rows[] = {
        {"not a number", nan, nan, nan, std::numeric_limits<double>::quiet_NaN(), nan},
        {"infinite", inf, -inf, inf, std::numeric_limits<double>::infinity(), inf},
        {"beyond 32 bits", 3e9f, -3e9f, 1e10f, 8.0, 1e30f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SecondRecorder recorder;
        const auto good = recorder.record(1, 200.0f, 90, 140, 8.0, 10, 5, 0.2, 0.2);
        const auto bad =
            recorder.record(2, row.watts, row.cadence, row.heartRate, row.speed, row.points, row.points, 0.2, 0.4);
        EXPECT_EQ(bad.power, good.power);
        EXPECT_EQ(bad.cadence, good.cadence);
        EXPECT_EQ(bad.heartRate, good.heartRate);
        EXPECT_EQ(bad.speed, good.speed);
        EXPECT_EQ(bad.intensityPoints, good.intensityPoints);
        EXPECT_EQ(bad.cadencePoints, good.cadencePoints);
        // The time comes from the second passed in, 2 × 1000, and moves on even when every reading
        // is replaced.
        EXPECT_EQ(bad.timeMiliseconds, 2000);
    }
}

TEST(SecondRecorderTest, CaloriesWattsTable)
{
    struct Row {
        std::optional<float> measured;
        float goal, ftp, watts;
    };
    // A measured 180 W wins over the goal; without a measurement 75 % of 200 gives 150. An
    // infinite measurement gives 0 and does not fall back to the goal's 150.
    const Row rows[] = {
        {180.0f, 75, 200, 180}, {std::nullopt, 75, 200, 150}, {std::nullopt, 75, 0, 0}, {std::nullopt, 75, nan, 0},
        {inf, 75, 200, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.goal << " % of " << row.ftp);
        EXPECT_FLOAT_EQ(SecondRecorder::caloriesWatts(row.measured, row.goal, row.ftp), row.watts);
    }
}

} // namespace
} // namespace VexloWorkout
