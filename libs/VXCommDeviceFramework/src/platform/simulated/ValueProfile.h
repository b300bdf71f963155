#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include <VXCommDeviceFramework/Clock.h>

namespace VXCommDeviceFramework {

/// A simulated measurement over time: a steady value or a script of steps, plus bounded noise
/// drawn from a seeded generator, so a run repeats exactly for the same seed and call order.
/// Thread contract: not shared; its peripheral guards it.
class ValueProfile {
public:
    struct Step {
        Clock::duration at{}; ///< from the first sample
        double value = 0;
    };

    /// `value` at all times, with noise uniform in [-noise, +noise].
    static ValueProfile steady(double value, double noise = 0, std::uint32_t seed = 1);
    /// The value of the last step whose time has come (the first step before that), plus noise.
    static ValueProfile scripted(std::vector<Step> steps, double noise = 0, std::uint32_t seed = 1);

    /// The value without noise at `elapsed` since the first sample.
    [[nodiscard]] double baseAt(Clock::duration elapsed) const;
    /// One noisy sample at `elapsed`; draws one number from the generator.
    double sample(Clock::duration elapsed);
    [[nodiscard]] double noise() const { return m_noise; }

private:
    ValueProfile(std::vector<Step> steps, double noise, std::uint32_t seed);

    std::vector<Step> m_steps; // sorted by time, never empty
    double m_noise = 0;
    std::mt19937 m_generator; // its output sequence is fixed by the standard
};

} // namespace VXCommDeviceFramework
