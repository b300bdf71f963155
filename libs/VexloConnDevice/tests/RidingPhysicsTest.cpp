/*
 * Checks the speed solver by going backwards: powerAt turns the speed it returns into watts again,
 * which must match the power put in. A second test pins the ordering of two powers and the zero
 * result at and near no power.
 */
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include <VXCommDeviceFramework/RidingPhysics.h>

namespace VexloConnDevice {
namespace {

using VXCommDeviceFramework::calcSpeedFromPower;

/// Power needed to hold `v` m/s, by the same model.
float powerAt(float v, float weight, float slope, float wind, float rolling, float drafting)
{
    // Slope is in percent and held at -20: the -30 case gives (-0.2 + 0.004) * 85 * 9.8, about
    // -163 N, which pushes the rider on.
    const float resistance = (std::max(slope * 0.01F, -0.2F) + rolling) * weight * 9.8F;
    const float air = drafting * 0.1527F * 1.22601F;
    return (resistance + air * (v + wind) * (v + wind)) * v;
}

TEST(RidingPhysicsTest, SolvesTheBalanceOfPowerAndResistance)
{
    struct Case {
        float weight, slope, power, wind, rolling, drafting;
    };
    for (const auto& c :
         {Case{85, 0, 200, 0, 0.004F, 1}, Case{85, 0, 1000, 0, 0.004F, 1}, Case{60, 5, 250, 0, 0.005F, 1},
          Case{85, 0, 150, 3, 0.004F, 1}, Case{85, 0, 150, 0, 0.004F, 0.6F}, Case{85, -30, 100, 0, 0.004F, 1}}) {
        const float v = calcSpeedFromPower(c.weight, c.slope, c.power, c.wind, c.rolling, c.drafting);
        ASSERT_GT(v, 0.0F);
        // The margin scales with the input, so 200 W may miss by 4 W and 1000 W by 20 W.
        EXPECT_NEAR(powerAt(v, c.weight, c.slope, c.wind, c.rolling, c.drafting), c.power, c.power * 0.02F) << c.power;
    }
}

TEST(RidingPhysicsTest, MorePowerIsFasterAndTinyPowerIsZero)
{
    EXPECT_LT(calcSpeedFromPower(85, 0, 100, 0, 0.004F, 1), calcSpeedFromPower(85, 0, 300, 0, 0.004F, 1));
    EXPECT_EQ(calcSpeedFromPower(85, 0, 0.0F, 0, 0.004F, 1), 0.0F);
    EXPECT_EQ(calcSpeedFromPower(85, 0, 0.0001F, 0, 0.004F, 1), 0.0F);
}

} // namespace
} // namespace VexloConnDevice
