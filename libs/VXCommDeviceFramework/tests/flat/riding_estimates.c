/* A C program on the flat interface's riding estimates and constants, as a caller in another
 * language reaches them: by their plain names, without a facade. Each line checks one figure;
 * the exit code is the number of figures that were wrong. */

#include <math.h>
#include <stdio.h>

#include <VXCommDeviceFramework/VXCommDeviceC.h>

/* Counts the figures that were wrong; main returns it as the exit code. */
static int failures = 0;

/* Passes when the difference is at most the tolerance, so a tolerance of 0 demands the exact
   float. A result that is not a number fails, since its comparison is false. */
static void expectNear(const char* what, float actual, float expected, float tolerance)
{
    const int ok = fabsf(actual - expected) <= tolerance;
    printf("%s %s: %.5f (expected %.5f)\n", ok ? "ok  " : "FAIL", what, (double)actual, (double)expected);
    failures += ok ? 0 : 1;
}

int main(void)
{
    expectNear("speed from 200 W on the flat", calcSpeedFromPower(80, 0, 200, 0, 0.004F, 1), 9.6771F, 0.001F);
    expectNear("speed from 200 W up 5 %", calcSpeedFromPower(80, 5, 200, 0, 0.004F, 1), 4.3582F, 0.001F);
    expectNear("coasting down 5 %", calcSpeedFromPower(80, -5, 0, 0, 0.004F, 1), 13.879F, 0.001F);
    expectNear("a head wind of 5 m/s", calcSpeedFromPower(80, 0, 200, 5, 0.004F, 1), 6.8239F, 0.001F);
    /* Without drag only rolling resistance is left: 80 x 9.8 x 0.004 = 3.136 N, and 200 W / 3.136
       N = 63.776 m/s. With 9.806 for gravity the result would be outside the tolerance. */
    expectNear("no air drag", calcSpeedFromPower(80, 0, 200, 0, 0.004F, 0), 63.776F, 0.01F);
    expectNear("no power on the flat", calcSpeedFromPower(80, 0, 0, 0, 0.004F, 1), 0.0F, 0.0F);
    expectNear("-30 % counts as -20 %", calcSpeedFromPower(80, -30, 100, 0, 0.004F, 1),
               calcSpeedFromPower(80, -20, 100, 0, 0.004F, 1), 0.0F);

    /* Here gravity is 9.806: rolling takes 80 x 9.806 x 0.004 x 10 = 31.38 W, and drag the other
       613 W. */
    expectNear("power at 10 m/s", calcPowerFromSpeed(10, 0.004F, 80, 0, 1.226F, 0, 0.3F, 0.2F, 0), 644.38F, 0.01F);
    /* Linear between the two heart rates: 100 + (150 - 60) / (190 - 60) x 200 = 238.46. Outside
       that range the nearer power is returned, as the next two lines check. */
    expectNear("power from heart rate 150", calcPowerFromHR(150, 60, 190, 100, 300), 238.46F, 0.01F);
    expectNear("power below the low heart rate", calcPowerFromHR(50, 60, 190, 100, 300), 100.0F, 0.0F);
    expectNear("power above the high heart rate", calcPowerFromHR(200, 60, 190, 100, 300), 300.0F, 0.0F);
    /* 200 / 3 = 66.667. By the same rule 100 W gives 33.3 and 450 W gives 150, which are held at
       50 and 130 below. */
    expectNear("cadence from 200 W", calcCadenceFromPower(0, 200), 66.667F, 0.001F);
    expectNear("cadence held at 50", calcCadenceFromPower(0, 100), 50.0F, 0.0F);
    expectNear("cadence held at 130", calcCadenceFromPower(0, 450), 130.0F, 0.0F);
    expectNear("cadence with s = 0.05", calcCadenceFromPower(0.05F, 200), 72.727F, 0.001F);
    /* Below 1 W the result is 0, not the lower limit of 50. */
    expectNear("no cadence below 1 W", calcCadenceFromPower(0, 0.5F), 0.0F, 0.0F);
    /* Wheel circumference times gear ratio times turns per second: 3.14159 x 0.7 x 4.16 x 90 / 60
       = 13.7225 m/s. */
    expectNear("speed at 90 rpm", calcSpeedFromCadence(90), 13.7225F, 0.0001F);
    expectNear("speed at 60 rpm", calcSpeedFromCadence(60), 9.1483F, 0.0001F);

    /* The constants are compared with a tolerance of 0, so each must be the very float written
       here. */
    expectNear("_gravity", _gravity, 9.806F, 0.0F);
    expectNear("_airDensity", _airDensity, 1.22601F, 0.0F);
    expectNear("_airCoefficient", _airCoefficient, 0.1527F, 0.0F);
    expectNear("_defaultWheelDiameter", _defaultWheelDiameter, 0.7F, 0.0F);
    expectNear("_defaultGearRatio", _defaultGearRatio, 4.16F, 0.0F);
    expectNear("_KConst", _KConst, 0.15F, 0.0F);
    expectNear("_CfConst", _CfConst, 0.0027F, 0.0F);
    expectNear("_frictionCoefficient", _frictionCoefficient, 0.013F, 0.0F);
    return failures;
}
