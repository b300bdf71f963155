#pragma once

namespace VXCommDeviceFramework {

/// The physical constants of the riding estimates and the speed-from-power solver.
/// No instances; the flat interface exports the constants under the same names. Any thread.
class CalcHelper {
public:
    static constexpr float _gravity = 9.806F;             ///< m/s^2
    static constexpr float _airDensity = 1.22601F;        ///< kg/m^3
    static constexpr float _airCoefficient = 0.1527F;     ///< drag factor per unit of drafting factor
    static constexpr float _defaultWheelDiameter = 0.7F;  ///< m
    static constexpr float _defaultGearRatio = 4.16F;     ///< wheel turns per crank turn
    static constexpr float _KConst = 0.15F;               ///< exported only; no estimate reads it
    static constexpr float _CfConst = 0.0027F;            ///< exported only; no estimate reads it
    static constexpr float _frictionCoefficient = 0.013F; ///< exported only; no estimate reads it

    /// Newton's method on (K*(v + wind)^2 + F)*v - power = 0 from the start values 25, 20, 11
    /// and 5 m/s; see calcSpeedFromPower in VXCommDeviceC.h.
    [[nodiscard]] static float calcSpeedFromPower(float mass, float slope, float power, float wind, float rolling,
                                                  float drafting);
};

} // namespace VXCommDeviceFramework
