/*
 * Checks the riding formulas with fixed inputs and needs no device or fixture. Speed from power is
 * compared with a table of rides and then at its limits, while the conversions from speed, heart
 * rate and cadence are compared with values that can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "profiles/CalcHelper.h"
#include <VXCommDeviceFramework/RidingPhysics.h>

namespace VXCommDeviceFramework {
namespace {

// Slope is in percent and a positive wind blows against the rider. The tolerance belongs to the
// row, because expected speeds run from exactly 0 to above 60.
struct SpeedCase {
    const char* what;
    float mass, slope, power, wind, rolling, drafting;
    float expected;
    float tolerance;
};

TEST(RidingPhysicsTest, SpeedFromPowerMatchesTheRoad)
{
    // In the row without air drag just rolling resistance is left, so the speed is 200 / (80 * 9.8
    // * 0.004) = 63.776.
    const SpeedCase cases[] = {
        {"flat 200 W", 80, 0, 200, 0, 0.004F, 1, 9.6771F, 0.001F},
        {"no power on the flat is no speed", 80, 0, 0, 0, 0.004F, 1, 0.0F, 0.0F},
        {"coasting downhill", 80, -5, 0, 0, 0.004F, 1, 13.879F, 0.002F},
        {"climbing 5 %", 80, 5, 200, 0, 0.004F, 1, 4.3582F, 0.001F},
        {"head wind 5 m/s", 80, 0, 200, 5, 0.004F, 1, 6.8239F, 0.001F},
        {"no air drag", 80, 0, 200, 0, 0.004F, 0, 63.776F, 0.01F},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(calcSpeedFromPower(c.mass, c.slope, c.power, c.wind, c.rolling, c.drafting), c.expected,
                    c.tolerance)
            << c.what;
    }
}

TEST(RidingPhysicsTest, SlopesSteeperThanMinusTwentyPercentCountAsMinusTwenty)
{
    // Exact equality holds because both slopes enter the calculation as -20. The next check shows
    // that the limit does not already act at -10.
    EXPECT_EQ(calcSpeedFromPower(80, -30, 100, 0, 0.004F, 1), calcSpeedFromPower(80, -20, 100, 0, 0.004F, 1));
    EXPECT_GT(calcSpeedFromPower(80, -20, 100, 0, 0.004F, 1), calcSpeedFromPower(80, -10, 100, 0, 0.004F, 1));
}

TEST(RidingPhysicsTest, SpeedIsNeverNegativeNorNotANumber)
{
    // Nothing pushes the rider up a wall: no run settles on a positive speed.
    const float speed = calcSpeedFromPower(80, 30, 0, 0, 0.004F, 1);
    EXPECT_EQ(speed, 0.0F);
    // With zero mass a division could give NaN, which compares unequal to 0 and would fail here.
    EXPECT_EQ(calcSpeedFromPower(0, 0, 0, 0, 0, 0), 0.0F);
}

TEST(RidingPhysicsTest, PowerFromSpeed)
{
    // Rolling takes 0.004 * 80 * 9.806 * 10 = 31.38 W; the other 613 W are air drag.
    EXPECT_NEAR(calcPowerFromSpeed(10, 0.004F, 80, 0, 1.226F, 0, 0.3F, 0.2F, 0), 644.38F, 0.01F);
    // A tail wind faster than the rider pushes: the air term changes sign.
    const float still = calcPowerFromSpeed(5, 0.004F, 80, 0, 1.226F, 0, 0.3F, 0.2F, 0);
    const float pushed = calcPowerFromSpeed(5, 0.004F, 80, -10, 1.226F, 0, 0.3F, 0.2F, 0);
    // A wind of -5 cancels the riding speed of 5, so the air term is zero and rolling alone
    // remains.
    const float rollingOnly = calcPowerFromSpeed(5, 0.004F, 80, -5, 1.226F, 0, 0.3F, 0.2F, 0);
    EXPECT_LT(pushed, rollingOnly);
    EXPECT_LT(rollingOnly, still);
}

TEST(RidingPhysicsTest, PowerFromHeartRateIsLinearAndHeldAtTheEnds)
{
    // 150 lies 90/130 of the way from 60 to 190, so the power is 100 + 200 * 90/130 = 238.46.
    EXPECT_NEAR(calcPowerFromHR(150, 60, 190, 100, 300), 238.46F, 0.01F);
    EXPECT_EQ(calcPowerFromHR(50, 60, 190, 100, 300), 100.0F);
    EXPECT_EQ(calcPowerFromHR(200, 60, 190, 100, 300), 300.0F);
}

TEST(RidingPhysicsTest, CadenceFromPower)
{
    struct Case {
        float s, power, expected;
    };
    // Cadence is not proportional to power: doubling 100 to 200 lifts it from 50 to 66.667. Nor
    // does it follow s in one direction: at 200, s = 0.05 raises it and s = 0.2 lowers it.
    const Case cases[] = {{0, 200, 66.667F},     {0, 100, 50},    {0, 450, 130},
                          {0.05F, 200, 72.727F}, {0.2F, 200, 50}, {0, 0.5F, 0}};
    for (const auto& c : cases) {
        EXPECT_NEAR(calcCadenceFromPower(c.s, c.power), c.expected, 0.001F) << c.s << " " << c.power;
    }
}

TEST(RidingPhysicsTest, SpeedFromCadence)
{
    // Speed is proportional to cadence: 13.7225 / 90 and 9.1483 / 60 are both about 0.15247.
    EXPECT_NEAR(calcSpeedFromCadence(90), 13.7225F, 0.0001F);
    EXPECT_NEAR(calcSpeedFromCadence(60), 9.1483F, 0.0001F);
    EXPECT_EQ(calcSpeedFromCadence(0), 0.0F);
}

TEST(RidingPhysicsTest, ConstantsAreThoseOfTheRoad)
{
    EXPECT_FLOAT_EQ(CalcHelper::_gravity, 9.806F);
    EXPECT_FLOAT_EQ(CalcHelper::_airDensity, 1.22601F);
    EXPECT_FLOAT_EQ(CalcHelper::_defaultWheelDiameter, 0.7F);
}

} // namespace
} // namespace VXCommDeviceFramework
