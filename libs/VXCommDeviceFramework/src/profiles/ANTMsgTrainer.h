#pragma once

#include <string>

#include "ANTMsg.h"

namespace VXCommDeviceFramework {

/// Read-only view of a received FE-C page (payload byte 0 is the page number). Each accessor
/// reads the field of the page it names; fields marked not available by the trainer answer -1.
/// A value type; any thread.
class ANTMsgTrainer : public ANTMsg {
public:
    explicit ANTMsgTrainer(const ANTMsg& msg) : ANTMsg(msg) {}

    /// Page 16: speed in 0.001 m/s.
    [[nodiscard]] int speed() const;
    /// Page 16: heart rate in bpm.
    [[nodiscard]] int hr() const;
    /// Page 17: wheel circumference in cm.
    [[nodiscard]] int wheelCircumference() const;
    /// Page 17: resistance level in 0.5 %.
    [[nodiscard]] int resistanceLevel() const;
    /// Page 21: cadence in rpm.
    [[nodiscard]] int bikeCadence() const;
    /// Page 25: cadence in rpm.
    [[nodiscard]] int trainerCadence() const;
    /// Page 25: accumulated power in W (16-bit, rolls over).
    [[nodiscard]] int cumulatedPower() const;
    /// Pages 21 and 25: instantaneous power in W (12 bits).
    [[nodiscard]] int instantaneousPower() const;
    /// Page 25: the four trainer status bits.
    [[nodiscard]] int trainerStatus() const;
    /// Page 48: total resistance in 0.5 %.
    [[nodiscard]] int basicResistance() const;
    /// Page 49: target power in 0.25 W.
    [[nodiscard]] int targetPower() const;
    /// Page 54 capability flags.
    [[nodiscard]] bool basicResistanceSupport() const;
    [[nodiscard]] bool targetPowerSupport() const;
    [[nodiscard]] bool simulationSupport() const;
    /// Page 55: gear ratio in 0.03.
    [[nodiscard]] int gearRatio() const;
    /// Page 81: "main.supplemental" (supplemental 0 when not available).
    [[nodiscard]] std::string swVersion() const;
};

} // namespace VXCommDeviceFramework
