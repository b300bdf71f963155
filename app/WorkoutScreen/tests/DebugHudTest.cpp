/*
 * Checks how the debug display writes numbers: the manual target as a float with at least one
 * decimal and its unit, and the device's watts as a whole number grouped by locale.
 */
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "Foundation/Locale.h"
#include "WorkoutScreen/DebugHud.h"

namespace VexloWorkoutScreen {
namespace {

TEST(DebugHudTest, TheTrainersManualTargetReadsAsTheShortestFloatWithAFraction)
{
    struct Case {
        float value;
        std::string erg;
        std::string resistance;
    };
    // Whole values keep a ".0", and one float is written the same way for both the watt and the
    // percent text.
    const Case cases[] = {
        {150.0f, "150.0 watt", "150.0%"},
        {37.5f, "37.5 watt", "37.5%"},
        {0.0f, "0.0 watt", "0.0%"},
        // The float nearest 0.1, not its double's 17 digits.
        {0.1f, "0.1 watt", "0.1%"},
        {212.4f, "212.4 watt", "212.4%"},
        {-2.0f, "-2.0 watt", "-2.0%"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DebugHud::ergValueText(c.value), c.erg) << c.value;
        EXPECT_EQ(DebugHud::basicResistanceText(c.value), c.resistance) << c.value;
    }
    // Infinity has no decimal point either, but must not gain the ".0" that a whole number gets.
    EXPECT_EQ(DebugHud::floatText(std::numeric_limits<float>::infinity()), "inf") << "no fraction glued to it";
}

TEST(DebugHudTest, TheDevicesWattsAreAWholeNumberInTheLocale)
{
    const Foundation::Locale english("en_GB");
    // 212.5 is exact as a float, so this is a true half; rounding halves to even would give 212.
    EXPECT_EQ(DebugHud::deviceWattsText(212.5f, english), "213") << "halves up";
    EXPECT_EQ(DebugHud::deviceWattsText(1034.0f, english), "1,034") << "grouped, every digit kept";
    EXPECT_EQ(DebugHud::deviceWattsText(0.0f, english), "0");
}

} // namespace
} // namespace VexloWorkoutScreen
