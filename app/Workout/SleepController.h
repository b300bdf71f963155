#pragma once

#include <memory>
#include <string>

#include "Workout/DisplaySleepInhibitor.h"

namespace VexloWorkout {

/// Keeps the display awake during a ride: `disable` takes one inhibit (a repeated `disable` holds
/// the same one, or tries again after a failure), `enable` releases it. Destroying the controller releases a held
/// inhibit, so a ride that ends without `enable` does not keep the display awake for good.
/// Thread contract: main thread only.
class SleepController {
public:
    explicit SleepController(std::shared_ptr<DisplaySleepInhibitor> inhibitor);
    ~SleepController();
    SleepController(const SleepController&) = delete;
    SleepController& operator=(const SleepController&) = delete;

    void disable(const std::string& reason);
    void enable();
    [[nodiscard]] bool sleepDisabled() const { return m_sleepDisabled; }

    /// The reason the ride gives.
    static constexpr const char* rideReason = "Disabling Screen Sleep";

private:
    std::shared_ptr<DisplaySleepInhibitor> m_inhibitor;
    bool m_sleepDisabled = false;
};

} // namespace VexloWorkout
