/*
 * Checks the fitted power curves, which are looked up by maker and model, and the polynomial
 * evaluation with input limits. Expected powers are fixed numbers, so a changed coefficient or
 * limit shows up as a failed row.
 */
#include <cmath>
#include <limits>
#include <stdexcept>

#include <gtest/gtest.h>

#include "profiles/PolynomialCalculator.h"
#include "profiles/PowerCurve.h"

namespace VXCommDeviceFramework {
namespace {

TEST(PowerCurveTest, CurvesGiveTheirFittedPower)
{
    struct Case {
        int manufacturer, model;
        double x0, x1, expected, tolerance;
    };
    // Outside its limits the first input is evaluated at the nearest limit and the result is
    // multiplied by input / limit, so power keeps changing in proportion instead of going flat.
    const Case cases[] = {
        {9, 35, 30, 0, 172.463, 0.001}, // Saris Fluid2 inside its range
        {9, 35, 90, 0, 2075.04, 0.01},  // above 87: evaluated at 87, scaled by 90/87
        {9, 35, 20, 0, 86.256, 0.001},  // below 25: evaluated at 25, scaled by 20/25
        {9, 55, 5, 0, 3.62487, 0.0001}, // JetFluidPro has no lower bound
        {9, 55, 30, 0, 194.388, 0.001},   {121, 35, 30, 0, 161.418, 0.001}, // Kinetic Road machine
        {121, 30, 40, 0, 171.410, 0.001},                                   // Kinetic Cyclone
        {9, 30, 30, 0, 50.0219, 0.0001},                                    // Saris Wind
        {67, 48, 30, 5, 70.2188, 0.0001},                                   // two inputs, no limits
        {67, 48, 30, 0, 52.2801, 0.0001},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(PowerCurve::calculatePowerCurve(c.manufacturer, c.model, c.x0, c.x1), c.expected, c.tolerance)
            << PowerCurve::powerCurveName(c.manufacturer, c.model) << " at " << c.x0 << ", " << c.x1;
    }
}

TEST(PowerCurveTest, OnlyTheFirstInputScalesWhenLimited)
{
    // Elite Qubo Fluid limits input 1 to 0..95: 120 is evaluated at 95, unscaled.
    EXPECT_DOUBLE_EQ(PowerCurve::calculatePowerCurve(86, 14, 50, 120), PowerCurve::calculatePowerCurve(86, 14, 50, 95));
}

TEST(PowerCurveTest, LookupsByMakerAndModel)
{
    // An unknown pair gives NaN, not 0, and NaN equals nothing, itself included, so callers need
    // isnan to detect it.
    EXPECT_TRUE(std::isnan(PowerCurve::calculatePowerCurve(9, 36, 30, 0)));
    EXPECT_TRUE(PowerCurve::hasPowerCurve(9, 35));
    EXPECT_FALSE(PowerCurve::hasPowerCurve(9, 36));
    EXPECT_EQ(PowerCurve::powerCurveName(9, 35), "Saris Fluid2");
    EXPECT_EQ(PowerCurve::powerCurveName(9, 36), "");
    // Each key is the maker shifted left by 16 bits plus the model, in ascending order: 0x90023 is
    // maker 9, model 0x23 = 35.
    EXPECT_EQ(PowerCurve::powerCurveList(),
              (std::vector<int>{0x9001E, 0x90023, 0x90037, 0x430030, 0x56000E, 0x79001E, 0x790023}));
    EXPECT_EQ(PowerCurve::powerCurveManufacturer(0x790023), 121);
    EXPECT_EQ(PowerCurve::powerCurveModel(0x790023), 35);
    // Only the low byte counts as the model: 0x0130 gives 0x30.
    EXPECT_EQ(PowerCurve::powerCurveModel(0x430130), 0x30);
}

TEST(PowerCurveTest, PolynomialCalculatorRules)
{
    EXPECT_EQ(powInt(2, 3), 8.0);
    EXPECT_EQ(powInt(2, -2), 0.25);
    EXPECT_EQ(powInt(7, 0), 1.0);
    const double none = std::numeric_limits<double>::quiet_NaN();
    // Each term is a coefficient with one exponent per input, so this is x0 + 2 * x1. The NaN
    // leaves x0 without a lower limit; its upper limit is 10.
    const PolynomialCalculator twoTerms({{1.0, {1}}, {2.0, {0, 1}}}, {{none, 10.0}});
    EXPECT_DOUBLE_EQ(twoTerms.getCalculation({4, 3}), 4 + 6);
    EXPECT_DOUBLE_EQ(twoTerms.getCalculation({20, 0}), 10 * 20.0 / 10.0);
    // The second term needs x1, so passing a single input throws.
    EXPECT_THROW((void)twoTerms.getCalculation({4}), std::out_of_range);
}

} // namespace
} // namespace VXCommDeviceFramework
