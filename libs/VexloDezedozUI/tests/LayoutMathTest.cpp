/*
 * Checks the pure geometry and list arithmetic behind the controls, with no window or QML engine
 * involved. The cases centre on the edges: missing, negative and NaN progress, repeated list
 * entries, and picker ranges at the limits of 64-bit integers.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "VexloDezedozUI/LayoutMath.h"

using namespace VexloDezedozUI;

// A value of nullopt means that no progress is known, which must draw the same as zero.
struct FillCase {
    double width;
    std::optional<double> value;
    double total;
    double expected;
};

TEST(LayoutMath, ProgressFill)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The fill is width * value / total, held between 0 and the width: 200 * 0.5 / 1 = 100, while
    // 3 of 1 stops at 200. A zero or negative total and a NaN on either side give 0.
    const std::vector<FillCase> cases{
        {200, 0.5, 1, 100}, {200, std::nullopt, 1, 0}, {200, 1, 1, 200}, {200, 3, 1, 200}, {200, 0, 0, 0},
        {200, -1, 1, 0},    {200, 1, -1, 0},           {200, nan, 1, 0}, {200, 1, nan, 0}, {0, 1, 1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(progressFillWidth(c.width, c.value, c.total), c.expected)
            << c.width << " " << c.value.value_or(-99) << " " << c.total;
    }
}

TEST(LayoutMath, TooltipArrowAndRing)
{
    // For a width of 300 the base runs from 280 to 288, with the tip midway at 284 and at y = -4.
    const auto arrow = tooltipArrowPoints(300);
    EXPECT_EQ(arrow[0], (Point{280, 0}));
    EXPECT_EQ(arrow[1], (Point{284, -4}));
    EXPECT_EQ(arrow[2], (Point{288, 0}));
    const auto arc = radialArc({40, 40});
    EXPECT_EQ(arc.center, (Point{20, 20}));
    EXPECT_DOUBLE_EQ(arc.radius, 18);
    EXPECT_DOUBLE_EQ(arc.endAngleDegrees, 320);
    EXPECT_DOUBLE_EQ((Size{0, 10}).midWidth(), 0);
    EXPECT_DOUBLE_EQ((Size{4, 7}).midHeight(), 3.5);
}

TEST(LayoutMath, ListSelectionRows)
{
    EXPECT_EQ(listSelectionRows({"a", "b", "c"}), (std::vector<int>{0, 1, 2}));
    // A repeated entry gets the row of its first occurrence, so the second "a" maps to 0 and not
    // to 2.
    EXPECT_EQ(listSelectionRows({"a", "b", "a"}), (std::vector<int>{0, 1, 0}));
    EXPECT_TRUE(listSelectionRows({}).empty());
}

TEST(LayoutMath, PickerOffersBothEnds)
{
    const auto heartRate = pickerOptions(40, 240);
    // Both ends count: 240 - 40 + 1 = 201.
    ASSERT_EQ(heartRate.size(), 201u);
    EXPECT_EQ(heartRate.front(), 40);
    EXPECT_EQ(heartRate.back(), 240); // the maximum itself is offered
    EXPECT_EQ(pickerOptions(5, 5), (std::vector<std::int64_t>{5}));
    EXPECT_TRUE(pickerOptions(6, 5).empty());
    // The range ends at the largest 64-bit value, where stepping once past the maximum would
    // overflow.
    const auto top =
        pickerOptions(std::numeric_limits<std::int64_t>::max() - 1, std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(top.size(), 2u);
    // The full 64-bit range is cut to 100000 options; its true size would not fit in memory.
    EXPECT_EQ(pickerOptions(std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()).size(),
              100000u);
    EXPECT_DOUBLE_EQ(scrollOffset(0, -120), 120);
}
