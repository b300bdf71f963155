/*
 * Checks the figures and texts derived from one block: duration, targets for power, heart rate and
 * cadence, and the zone. Each case builds a block with just the fields it needs and compares the
 * number with its text, which shows where rounding happens. Values that are not finite must still
 * give a text.
 */
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "VexloConstants/Zones.h"
#include "Workout/InfoBlockFigures.h"

namespace VexloWorkout {
namespace {

namespace F = InfoBlockFigures;
using VexloConstants::Zones;

TEST(InfoBlockFiguresTest, DurationAndItsText)
{
    const InfoBlockValue block({.startSeconds = 120, .endSeconds = 185.5f});
    // 185.5 - 120 = 65.5 s. The text drops the half second and shows 65 s as 01:05.
    EXPECT_FLOAT_EQ(F::duration(block), 65.5f);
    EXPECT_EQ(F::durationText(block), "01:05");
    // The hours stay in the minutes.
    EXPECT_EQ(F::durationText(InfoBlockValue({.startSeconds = 0, .endSeconds = 3725})), "62:05");
    // Not finite: no crash, a readable text.
    EXPECT_EQ(F::durationText(InfoBlockValue({.endSeconds = std::numeric_limits<float>::quiet_NaN()})), "00:00");
    EXPECT_FALSE(F::durationText(InfoBlockValue({.endSeconds = std::numeric_limits<float>::infinity()})).empty());
}

TEST(InfoBlockFiguresTest, PowerAndHeartRateTargets)
{
    const InfoBlockValue block({.pulseMin = 60, .pulseMax = 70, .powerMin = 90, .powerMax = 105});
    // The target is the middle, (90 + 105) / 2 = 97.5 %, and 97.5 % of 200 W is 195 W. Heart rate
    // works alike: 65 % of 190 is 123.5. Only the texts round.
    EXPECT_FLOAT_EQ(F::powerTargetPercent(block), 97.5f);
    EXPECT_EQ(F::powerTargetText(block), "98");
    EXPECT_FLOAT_EQ(F::targetWatts(block, 200), 195.0f);
    EXPECT_FLOAT_EQ(F::targetHeartRate(block, 190), 123.5f);
    EXPECT_EQ(F::heartRateTargetText(block, 190), "124");
}

TEST(InfoBlockFiguresTest, CadenceTargetsTable)
{
    struct Row {
        float cadenceMin, cadenceMax, target, maxTarget, minTarget;
    };
    // With both limits 0 the target falls back to 80, between 40 and 120. A minimum of 0 still
    // counts in the middle, (0 + 100) / 2 = 50, but the lower bound becomes 40. Equal limits are
    // widened by 10 % each way: 90 gives 81 to 99.
    const Row rows[] = {
        {0, 0, 80, 120, 40},
        {0, 100, 50, 100, 40},
        {90, 90, 90, 99, 81},
        {80, 95, 87.5f, 95, 80},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.cadenceMin) + " " + std::to_string(row.cadenceMax));
        const InfoBlockValue block({.cadenceMin = row.cadenceMin, .cadenceMax = row.cadenceMax});
        EXPECT_FLOAT_EQ(F::targetCadence(block), row.target);
        EXPECT_FLOAT_EQ(F::cadenceMaxTarget(block), row.maxTarget);
        EXPECT_FLOAT_EQ(F::cadenceMinTarget(block), row.minTarget);
    }
    EXPECT_EQ(F::cadenceTargetText(InfoBlockValue({.cadenceMin = 80, .cadenceMax = 95})), "88");
}

TEST(InfoBlockFiguresTest, ZonesTable)
{
    struct Row {
        std::int64_t zoneValue;
        const char* text;
        int zone;
        Zones colourOf;
    };
    // The stored value is one below the zone number. Outside the known zones the text still counts
    // on, so 5 reads Z6, while the zone and its colour fall back to the first.
    const Row rows[] = {
        {0, "Z1", 1, Zones::z1}, {2, "Z3", 3, Zones::z3},  {4, "Z5", 5, Zones::z5},
        {5, "Z6", 1, Zones::z1}, {-1, "Z0", 1, Zones::z1}, {32767, "Z32768", 1, Zones::z1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.zoneValue);
        const InfoBlockValue block({.zoneValue = row.zoneValue});
        EXPECT_EQ(F::zoneText(block), row.text);
        EXPECT_EQ(F::zone(block), row.zone);
        EXPECT_EQ(F::zoneColor(block), row.colourOf.color());
    }
}

TEST(InfoBlockFiguresTest, WholeNumberTextsNeverFail)
{
    EXPECT_EQ(F::wholeNumberText(97.5f), "98");
    // Halves round away from zero on both sides.
    EXPECT_EQ(F::wholeNumberText(-2.5f), "-3");
    EXPECT_EQ(F::wholeNumberText(std::numeric_limits<float>::quiet_NaN()), "0");
    // Infinity is clamped to the 64-bit limits, since converting it to an integer directly is
    // undefined in C++.
    EXPECT_EQ(F::wholeNumberText(std::numeric_limits<float>::infinity()), "9223372036854775807");
    EXPECT_EQ(F::wholeNumberText(-std::numeric_limits<float>::infinity()), "-9223372036854775808");
}

} // namespace
} // namespace VexloWorkout
