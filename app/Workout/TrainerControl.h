#pragma once

#include <optional>

namespace VexloWorkout {

/// What steering the trainer needs of the device manager, looked up afresh at each call from the
/// connected power source. The per-workout container implements it over `DeviceManager`.
/// Thread contract: main thread only.
class TrainerControl {
public:
    /// The connected power source's kind, or none without one.
    enum class PowerSource { trainer, other };

    virtual ~TrainerControl() = default;
    [[nodiscard]] virtual std::optional<PowerSource> powerSource() const = 0;
    /// The power source takes a target power (ERG).
    [[nodiscard]] virtual bool supportsTargetPower() const = 0;
    /// The power source takes a basic resistance.
    [[nodiscard]] virtual bool supportsBasicResistance() const = 0;
    [[nodiscard]] virtual bool isControllable() const = 0;
    /// Watts.
    virtual void setTargetPower(float watts) = 0;
    /// Percent.
    virtual void setBasicResistance(float percent) = 0;

protected:
    TrainerControl() = default;
    TrainerControl(const TrainerControl&) = default;
    TrainerControl& operator=(const TrainerControl&) = default;
};

} // namespace VexloWorkout
