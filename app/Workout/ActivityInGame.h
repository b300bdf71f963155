#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>

#include "VexloContainer/Error.h"
#include "VexloContainer/ObjectID.h"

namespace VexloWorkout {

/// What the workout session needs of the ride's recorder: one sample a second, the mean heart
/// rate so far, the end with or without saving, and the distance ridden.
/// Thread contract: main thread only; completions arrive on the main queue.
class ActivityInGame {
public:
    /// The saved activity's identifier, or why it could not be saved.
    using Result = std::expected<VexloContainer::ObjectID, VexloContainer::Error>;
    using Completion = std::move_only_function<void(const Result&)>;

    virtual ~ActivityInGame() = default;

    virtual void addSample(std::int32_t power, std::int32_t cadence, double speed, std::int32_t heartRate,
                           std::int64_t timeMiliseconds, double caloriesOfSecond, std::int64_t intensityPoints,
                           std::int64_t cadencePoints, double totalCalories) = 0;
    virtual void finish(std::int64_t intensityPoints, std::int64_t cadencePoints, std::int64_t elapsedSeconds,
                        double lastCalories, double totalCalories, Completion completion) = 0;
    virtual void discard() = 0;
    virtual void stopTimer() = 0;
    [[nodiscard]] virtual int averageHeartRate() const = 0;
    /// Metres ridden; absent before the first sample.
    [[nodiscard]] virtual std::optional<double> distance() const = 0;

protected:
    ActivityInGame() = default;
    ActivityInGame(const ActivityInGame&) = default;
    ActivityInGame& operator=(const ActivityInGame&) = default;
};

} // namespace VexloWorkout
