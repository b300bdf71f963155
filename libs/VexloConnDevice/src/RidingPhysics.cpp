/*
 * Finds a road speed by Newton's method, trying several starting speeds in turn. The first
 * positive result is used; if there is none, the run from the last start decides, and a run that
 * does not converge counts as 0.
 */
#include "RidingPhysics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace VexloConnDevice::detail {

namespace {

constexpr float kGravity = 9.8F;
constexpr float kAirCoefficient = 0.1527F;
constexpr float kAirDensity = 1.22601F;
constexpr int kMaxSteps = 99;
constexpr float kTolerance = 0.05F;

/// One Newton run; the converged speed, or none after kMaxSteps steps.
std::optional<float> newtonRun(float start, float power, float windSpeed, float resistance, float air)
{
    float v = start;
    for (int step = 0; step < kMaxSteps; ++step) {
        const float relative = v + windSpeed;
        const float f = (air * relative * relative + resistance) * v - power;
        // The derivative of the line above: with r = v + windSpeed, differentiating air * r * r *
        // v gives air * r * (r + 2v), which is air * r * (3v + windSpeed).
        const float slope = (3.0F * v + windSpeed) * air * relative + resistance;
        const float next = v - f / slope;
        if (std::abs(next - v) < kTolerance) {
            return next;
        }
        v = next;
    }
    return std::nullopt;
}

} // namespace

float calcSpeedFromPower(float weight, float slope, float power, float windSpeed, float rolling, float drafting) noexcept
{
    // A slope of 5 with rolling 0.004 and weight 80 gives 0.054 * 80 * 9.8, about 42.3. Descents
    // steeper than -20 count as -20.
    const float resistance = (std::max(slope * 0.01F, -0.2F) + rolling) * weight * kGravity;
    const float air = drafting * kAirCoefficient * kAirDensity;
    constexpr std::array<float, 3> kEarlyStarts{25.0F, 20.0F, 11.0F};
    float speed = 0.0F;
    bool found = false;
    for (const float start : kEarlyStarts) {
        const auto result = newtonRun(start, power, windSpeed, resistance, air);
        if (result && *result > 0.0F) {
            speed = *result;
            found = true;
            break;
        }
    }
    if (!found) {
        // The last run's converged value is taken whatever its sign.
        speed = newtonRun(5.0F, power, windSpeed, resistance, air).value_or(0.0F);
    }
    if (!std::isfinite(speed) || speed < 0.01F) {
        return 0.0F;
    }
    return speed;
}

} // namespace VexloConnDevice::detail
