#pragma once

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

    /// Metres; absent until the first update.
    [[nodiscard]] std::optional<double> distance() const { return m_distance; }

private:
    std::optional<double> m_distance;
};

} // namespace VexloWorkout
