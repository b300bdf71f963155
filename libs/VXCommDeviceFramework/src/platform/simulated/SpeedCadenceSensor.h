#pragma once

#include <optional>

#include "RevolutionCounter.h"
#include "ValueProfile.h"
#include "VirtualPeripheral.h"

namespace VXCommDeviceFramework {

/// A simulated speed and cadence sensor: Cycling Speed and Cadence (0x1816) with the measurement
/// (0x2a5b, notify): flags 0x03, cumulative wheel revolutions (uint32), last wheel event time
/// (uint16, 1/1024 s as that service defines it), cumulative crank revolutions (uint16), last
/// crank event time (uint16, 1/1024 s); the feature (0x2a5c: wheel and crank data) and the
/// sensor location (0x2a5d); plus Device Information and Battery.
/// Thread contract: as VirtualPeripheral.
class SpeedCadenceSensor final : public VirtualPeripheral {
public:
    /// `speed` in m/s, `cadence` in rpm, `wheelCircumference` in m.
    SpeedCadenceSensor(Advertisement advertisement, const Information& information, ValueProfile speed,
                       ValueProfile cadence, double wheelCircumference = 2.096);

    void setSpeed(ValueProfile speed);
    void setCadence(ValueProfile cadence);

protected:
    std::optional<std::vector<std::uint8_t>> measurement(const std::string& service, const std::string& characteristic,
                                                         Clock::time_point now) override;

private:
    ValueProfile m_speed; // the members below are guarded by the peripheral's mutex
    ValueProfile m_cadence;
    double m_circumference;
    std::optional<Clock::time_point> m_start;
    RevolutionCounter m_wheel;
    RevolutionCounter m_crank;
};

} // namespace VXCommDeviceFramework
