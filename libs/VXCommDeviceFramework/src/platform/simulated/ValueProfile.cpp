/*
 * Gives a stepwise constant value over elapsed time plus bounded, seeded noise. The constructor
 * ensures at least one step and sorts them by time; baseAt relies on both.
 */
#include "ValueProfile.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace VXCommDeviceFramework {

ValueProfile::ValueProfile(std::vector<Step> steps, double noise, std::uint32_t seed)
    : m_steps(std::move(steps)), m_noise(std::abs(noise)), m_generator(seed)
{
    if (m_steps.empty()) {
        m_steps.push_back(Step{});
    }
    // Stable, so of several steps at the same time the one given last takes effect.
    std::ranges::stable_sort(m_steps, {}, &Step::at);
}

ValueProfile ValueProfile::steady(double value, double noise, std::uint32_t seed)
{
    return ValueProfile({Step{Clock::duration::zero(), value}}, noise, seed);
}

ValueProfile ValueProfile::scripted(std::vector<Step> steps, double noise, std::uint32_t seed)
{
    return ValueProfile(std::move(steps), noise, seed);
}

double ValueProfile::baseAt(Clock::duration elapsed) const
{
    // Before the first step's time, that step's value already applies.
    double value = m_steps.front().value;
    for (const Step& step : m_steps) {
        if (step.at > elapsed) {
            break;
        }
        value = step.value;
    }
    return value;
}

double ValueProfile::sample(Clock::duration elapsed)
{
    // Uniform in [-1, 1] from the raw 32-bit output: the distributions of the standard library
    // differ between implementations, the engine does not.
    const double unit = static_cast<double>(m_generator()) / 4294967295.0 * 2.0 - 1.0;
    // A raw draw of 0 gives minus the full noise, the largest draw plus it.
    return baseAt(elapsed) + unit * m_noise;
}

} // namespace VXCommDeviceFramework
