/*
 * Plays the trainer in tests: the code under test asks it what it supports, and the test reads
 * back the commands it received.
 */
#pragma once

#include <optional>
#include <vector>

#include "Workout/TrainerControl.h"

namespace VexloWorkout {

/// A trainer whose capabilities the test sets; records what it is sent.
class FakeTrainer final : public TrainerControl {
public:
    std::optional<PowerSource> powerSource() const override { return source; }
    bool supportsTargetPower() const override { return erg; }
    bool supportsBasicResistance() const override { return resistance; }
    bool isControllable() const override { return controllable; }
    void setTargetPower(float watts) override { targetPowers.push_back(watts); }
    void setBasicResistance(float percent) override { resistances.push_back(percent); }

    // By default everything is supported; a test switches off what it needs, or clears the source
    // for a trainer without power.
    std::optional<PowerSource> source = PowerSource::trainer;
    bool erg = true;
    bool resistance = true;
    bool controllable = true;
    // Values are kept in call order and whatever the flags say, so a command sent to a trainer
    // that does not support it still shows up.
    std::vector<float> targetPowers;
    std::vector<float> resistances;
};

} // namespace VexloWorkout
