/*
 * Checks the conversions between watts and percent of an FTP, including inputs that can't be
 * divided by and a result too large for its type.
 */
#include <limits>

#include <gtest/gtest.h>

#include "Workout/PowerConversions.h"

namespace VexloWorkout {
namespace {

using PowerConversions::percentOf;
using PowerConversions::valueOfPercent;

TEST(PowerConversionsTest, PercentOfTable)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        std::int64_t watts;
        float ftp;
        std::int64_t percent;
    };
    // Percentages round to the nearest whole number: 207 of 250 is 82.8 and gives 83. Halves go
    // away from zero, so 12.5 becomes 13 and -12.5 becomes -13. The last row overflows and is held
    // at the largest integer.
    const Row rows[] = {
        {208, 250, 83},
        {207, 250, 83},
        {0, 250, 0},
        {1, 8, 13},
        {-1, 8, -13},
        // An FTP of 0, negative or not a number never divides: 0.
        {200, 0, 0},
        {200, -250, 0},
        {200, nan, 0},
        {200, inf, 0},
        {std::numeric_limits<std::int64_t>::max(), 1e-30f, std::numeric_limits<std::int64_t>::max()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.watts << " W of " << row.ftp);
        EXPECT_EQ(percentOf(row.watts, row.ftp), row.percent);
    }
}

TEST(PowerConversionsTest, ValueOfPercentTable)
{
    struct Row {
        float ftp, percent, watts;
    };
    // This direction doesn't round, 83 % of 250 being 207.5, and doesn't cap at 100 %.
    const Row rows[] = {{250, 83, 207.5f}, {250, 0, 0}, {0, 83, 0}, {200, 150, 300}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.percent << " % of " << row.ftp);
        EXPECT_FLOAT_EQ(valueOfPercent(row.ftp, row.percent), row.watts);
    }
}

} // namespace
} // namespace VexloWorkout
