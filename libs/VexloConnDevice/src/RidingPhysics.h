#pragma once

namespace VexloConnDevice::detail {

/// Steady road speed (m/s) for `power` W: solves power = (F + K(v + wind)^2) v with Newton steps
/// from 25, 20, 11 and 5 m/s, F = (max(slope/100, -0.2) + rolling) * weight * 9.8 and
/// K = drafting * 0.1527 * 1.22601; below 0.01 gives 0. Stands in for the device library's
/// exported calcSpeedFromPower, which the library does not offer yet; same arguments and result.
[[nodiscard]] float calcSpeedFromPower(float weight, float slope, float power, float windSpeed, float rolling,
                                       float drafting) noexcept;

} // namespace VexloConnDevice::detail
