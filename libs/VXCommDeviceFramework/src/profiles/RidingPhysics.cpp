#include <algorithm>
#include <numbers>

#include "profiles/CalcHelper.h"
#include <VXCommDeviceFramework/VXCommDeviceC.h>

using VXCommDeviceFramework::CalcHelper;

// The flat interface's riding estimates and constants, under their plain C names.

extern "C" const float _gravity = CalcHelper::_gravity;
extern "C" const float _airDensity = CalcHelper::_airDensity;
extern "C" const float _airCoefficient = CalcHelper::_airCoefficient;
extern "C" const float _defaultWheelDiameter = CalcHelper::_defaultWheelDiameter;
extern "C" const float _defaultGearRatio = CalcHelper::_defaultGearRatio;
extern "C" const float _KConst = CalcHelper::_KConst;
extern "C" const float _CfConst = CalcHelper::_CfConst;
extern "C" const float _frictionCoefficient = CalcHelper::_frictionCoefficient;

extern "C" float calcSpeedFromPower(float mass, float slope, float power, float wind, float rolling, float drafting)
{
    return CalcHelper::calcSpeedFromPower(mass, slope, power, wind, rolling, drafting);
}

extern "C" float calcPowerFromSpeed(float v, float c, float m, float w, float rho, float a, float k1, float k2, float b)
{
    const float g = CalcHelper::_gravity;
    const float r = w + v;
    const float rolling = (c * m) * g;
    float air = ((k1 + k2) * r) * r;
    if (r < 0.0F) {
        air = -air;
    }
    const float t = air * rho + rolling;
    const float grade = (a - b) * m;
    return v * (g * grade + t);
}

extern "C" float calcPowerFromHR(float h, float h0, float h1, float p0, float p1)
{
    float q = (h - h0) / (h1 - h0);
    q = std::max(0.0F, q);
    q = std::min(1.0F, q);
    return q * (p1 - p0) + p0;
}

extern "C" float calcCadenceFromPower(float s, float power)
{
    if (power < 1.0F) {
        return 0.0F;
    }
    float c = power / ((-100.0F * s) * s + 3.0F);
    c = std::max(50.0F, c);
    return std::min(130.0F, c);
}

extern "C" float calcSpeedFromCadence(float cadence)
{
    const double circumference = static_cast<double>(CalcHelper::_defaultWheelDiameter) * std::numbers::pi;
    const double speed =
        static_cast<double>(cadence) * (static_cast<double>(CalcHelper::_defaultGearRatio) * circumference) / 60.0;
    return static_cast<float>(speed);
}
