/*
 * Finds the speed at which the given power balances air drag, rolling resistance and slope, using
 * Newton's method. calcSpeedFromPower works out the force and drag factors, then tries several
 * start values and keeps the first run that settles above zero.
 */
#include "profiles/CalcHelper.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace VXCommDeviceFramework {

namespace {

constexpr int kMaxSteps = 99;
constexpr float kSettled = 0.05F;
constexpr float kSlowest = 0.01F;

/// One Newton run; the settled value, or nothing when 99 steps do not settle.
std::optional<float> newtonRun(float start, float k, float force, float power, float wind)
{
    float v = start;
    for (int step = 0; step < kMaxSteps; ++step) {
        const float r = v + wind;
        const float numerator = ((k * r) * r + force) * v - power;
        // The derivative of the numerator: with r = v + wind, k*r*r*v has the slope k*r*(r + 2v),
        // which is k*r*(3v + wind).
        const float denominator = (((v * 3.0F) + wind) * k) * r + force;
        const float next = v - numerator / denominator;
        const bool settled = std::fabs(next - v) < kSettled;
        v = next;
        if (settled) {
            return v;
        }
    }
    return std::nullopt;
}

} // namespace

float CalcHelper::calcSpeedFromPower(float mass, float slope, float power, float wind, float rolling, float drafting)
{
    float s = slope * 0.01F;
    // Descents steeper than 20 % count as 20 %: a slope of -35 becomes -0.2.
    s = std::max(-0.2F, s);
    const float force = (s + rolling) * (mass * 9.8F);
    const float k = (drafting * _airCoefficient) * _airDensity;

    constexpr std::array<float, 4> starts{25.0F, 20.0F, 11.0F, 5.0F};
    float speed = 0.0F;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const auto run = newtonRun(starts[i], k, force, power, wind);
        const bool last = i + 1 == starts.size();
        // A run that settles at or below zero passes the search on to the next start value; the
        // last start has none after it, so its result is kept.
        if (run && (*run > 0.0F || last)) {
            speed = *run;
            break;
        }
    }
    // NaN (a run that never had a slope) and crawling speeds are no speed.
    if (!(speed >= kSlowest)) {
        return 0.0F;
    }
    return speed;
}

} // namespace VXCommDeviceFramework
