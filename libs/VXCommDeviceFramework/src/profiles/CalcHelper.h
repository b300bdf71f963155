#pragma once

namespace VXCommDeviceFramework {

/// The physical constants of the riding estimates and the speed-from-power solver.
/// No instances; the constants are never written. Any thread.
class CalcHelper {
public:
    static const float _gravity;              ///< m/s^2
    static const float _airDensity;           ///< kg/m^3
    static const float _airCoefficient;       ///< drag factor per unit of drafting factor
    static const float _defaultWheelDiameter; ///< m
    static const float _defaultGearRatio;     ///< wheel turns per crank turn
    static const float _KConst;
    static const float _CfConst;
    static const float _frictionCoefficient;

    /// Newton's method on (K*(v + wind)^2 + F)*v - power = 0 from the start values 25, 20, 11
    /// and 5 m/s; see calcSpeedFromPower in RidingPhysics.h.
    [[nodiscard]] static float calcSpeedFromPower(float mass, float slope, float power, float wind, float rolling,
                                                  float drafting);
};

} // namespace VXCommDeviceFramework
