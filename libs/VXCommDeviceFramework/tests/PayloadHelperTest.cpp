/*
 * Checks the number helpers used to decode payloads: rounding and clamping, differences between
 * counters that wrap, and rates worked out from two counter and event time pairs. Rates build on
 * the wrapped differences.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "PayloadHelper.h"

using namespace VXCommDeviceFramework;

namespace {

TEST(PayloadHelperTest, RoundsHalfAwayFromZero)
{
    // Values beyond 32 bits stop at the nearest limit, and NaN becomes 0, so no input reaches an
    // undefined float to integer conversion.
    const std::pair<double, int> cases[] = {
        {2.4, 2},
        {2.5, 3},
        {2.7, 3},
        {-2.4, -2},
        {-2.5, -3},
        {-2.7, -3},
        {0.0, 0},
        {-0.4, 0},
        {1e12, std::numeric_limits<std::int32_t>::max()},
        {-1e12, std::numeric_limits<std::int32_t>::min()},
        {std::nan(""), 0},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(PayloadHelper::round(value), expected) << value;
    }
    EXPECT_EQ(PayloadHelper::clampRound(-7.6F, -5.0F, 5.0F), -5);
    EXPECT_EQ(PayloadHelper::clampRound(4.5F, -5.0F, 5.0F), 5);
    EXPECT_FLOAT_EQ(PayloadHelper::clamp(12.0F, 0.0F, 10.0F), 10.0F);
}

TEST(PayloadHelperTest, CountersRollOverAtTheirWidth)
{
    // The first argument is the newer count: 1 - 65535 + 65536 = 2. A step of more than half the
    // range counts as backwards, hence -2 in the last line.
    EXPECT_EQ(PayloadHelper::diffRollover(1, 65535, 16), 2);
    EXPECT_EQ(PayloadHelper::diffRollover(3, 250, 8), 9);
    EXPECT_EQ(PayloadHelper::diffRollover(103, 100, 16), 3);
    EXPECT_EQ(PayloadHelper::diffRollover(1, 0xFFFFFFFFLL, 32), 2);
    EXPECT_EQ(PayloadHelper::diffRollover(0xFFFFFFFFLL, 1, 32), -2);
}

TEST(PayloadHelperTest, RatesFromEventTimes)
{
    EXPECT_FLOAT_EQ(PayloadHelper::getFloatRateMin(11, 10, 2048, 1024, 16), 1.0F);
    // The counter moved by 2 and the time by 2048 ticks of 1/1024 s, so 2 in 2 s gives 1 per
    // second. The integer form below gives the same rate per minute, 60.
    EXPECT_FLOAT_EQ(PayloadHelper::getFloatRateMin(1, 65535, 0x0400, 0xFC00, 16), 1.0F); // both wrap
    // Equal event times mean no time has passed; the answer is 0, not a division by zero.
    EXPECT_FLOAT_EQ(PayloadHelper::getFloatRateMin(5, 1, 100, 100, 16), 0.0F);
    EXPECT_EQ(PayloadHelper::getIntRateMin(11, 10, 2048, 1024, 16), 60);
    EXPECT_EQ(PayloadHelper::getIntRateMin(5, 1, 100, 100, 16), 0);
    EXPECT_EQ(PayloadHelper::getIntRateMin(0x7FFFFFFF, 0, 1, 0, 32), std::numeric_limits<std::int32_t>::max());
    const std::uint8_t bytes[] = {'K', 'I', 0, 'R'};
    // The length is given so that the zero byte inside is compared too and does not end the text.
    EXPECT_EQ(PayloadHelper::payloadString(bytes, 4), std::string("KI\0R", 4));
    EXPECT_EQ(PayloadHelper::payloadString(nullptr, 4), "");
}

} // namespace
