#pragma once

#include <cstdint>
#include <optional>

namespace VexloWorkout {

/// One recorded second as the activity stores it.
struct RecordedSecond {
    std::int32_t power = 0;
    std::int32_t cadence = 0;
    std::int32_t heartRate = 0;
    std::int64_t timeMiliseconds = 0;
    std::int64_t intensityPoints = 0;
    std::int64_t cadencePoints = 0;
    double speed = 0;
    double lastCalories = 0;
    double totalCalories = 0;
    friend bool operator==(const RecordedSecond&, const RecordedSecond&) = default;
};

/// Turns one second's live readings into the sample the activity stores: the power the device
/// measured (not a %FTP figure rounded back to watts), cadence and heart rate truncated to whole
/// numbers, the points rounded halves away from zero. A reading that is not finite or does not
/// fit its field keeps the last good value of that field, so no conversion is undefined.
/// Thread contract: one thread at a time (the main thread in a ride).
class SecondRecorder {
public:
    /// `measuredWatts` is absent without a power device (recorded as 0).
    RecordedSecond record(std::int64_t second, std::optional<float> measuredWatts, float cadence, float heartRate,
                          double speed, float intensityPoints, float cadencePoints, double lastCalories,
                          double totalCalories);

    /// The watts a second's calories count: the measured power with a power device, else the
    /// block's goal (percent of FTP) of the FTP. 0 when that is not finite.
    [[nodiscard]] static float caloriesWatts(std::optional<float> measuredWatts, float goalPercent, float ftp);

private:
    RecordedSecond m_last;
};

} // namespace VexloWorkout
