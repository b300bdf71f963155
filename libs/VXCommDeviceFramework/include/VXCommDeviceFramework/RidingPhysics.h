#pragma once

#include "VXCommDeviceFramework/VXCommDeviceFrameworkExport.h"

namespace VXCommDeviceFramework {

/// Road-riding estimates for indoor training, in single precision with a fixed order of
/// operations so results are reproducible. Pure functions: no state, no errors, any thread.

/// Speed (m/s) that `power` (W) holds steady for `mass` (kg, rider plus bike) on `slope`
/// (percent, slopes below -20 % count as -20 %) against `wind` (m/s, positive is head wind),
/// the rolling-resistance coefficient `rolling` and the air drag scaled by `drafting`
/// (1 alone, 0 none). Returns 0 below 0.01 m/s or when the solver does not settle.
[[nodiscard]] VXCOMMDEVICEFRAMEWORK_EXPORT float calcSpeedFromPower(float mass, float slope, float power, float wind,
                                                                    float rolling, float drafting);

/// Power (W) at speed `v` (m/s): v * (g*m*c + g*m*(a - b) + rho*(k1 + k2)*r*|r|), r = w + v.
[[nodiscard]] VXCOMMDEVICEFRAMEWORK_EXPORT float calcPowerFromSpeed(float v, float c, float m, float w, float rho,
                                                                    float a, float k1, float k2, float b);

/// Power (W) interpolated linearly from heart rate `h` between (h0, p0) and (h1, p1), held at
/// the ends.
[[nodiscard]] VXCOMMDEVICEFRAMEWORK_EXPORT float calcPowerFromHR(float h, float h0, float h1, float p0, float p1);

/// Cadence (rpm, 50 to 130) estimated from `power` (W) with the dimensionless factor `s`;
/// 0 below 1 W.
[[nodiscard]] VXCOMMDEVICEFRAMEWORK_EXPORT float calcCadenceFromPower(float s, float power);

/// Speed (m/s) from `cadence` (rpm) with a 0.7 m wheel and a 4.16 gear ratio.
[[nodiscard]] VXCOMMDEVICEFRAMEWORK_EXPORT float calcSpeedFromCadence(float cadence);

} // namespace VXCommDeviceFramework
