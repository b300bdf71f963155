#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace VexloWorkout {

/// The distance of the running ride: the mean speed of the samples recorded so far (summed in
/// single precision) times the elapsed time; each update replaces it.
/// Thread contract: one thread at a time (the activity's context queue in a ride).
class SpeedController {
public:
    /// `elapsedMilliseconds` since the start; `speeds` of every sample so far, metres a second.
    void update(std::int64_t elapsedMilliseconds, std::span<const double> speeds);

    /// The same distance as `update` with every speed passed to `add` so far, in order, without
    /// going over them again: the single-precision sum is kept as `update` builds it, so a ride
    /// of hours costs the same each second as its first minute. Not mixed with `update`.
    void add(std::int64_t elapsedMilliseconds, double speed);

    /// Metres; absent until the first update.
    [[nodiscard]] std::optional<double> distance() const { return m_distance; }

private:
    void replace(std::int64_t elapsedMilliseconds, float sum, std::size_t count);

    std::optional<double> m_distance;
    float m_sum = 0;
    std::size_t m_count = 0;
};

} // namespace VexloWorkout
