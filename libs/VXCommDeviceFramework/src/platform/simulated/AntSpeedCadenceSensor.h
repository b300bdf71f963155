#pragma once

#include <optional>

#include "SimulatedAntDevice.h"

namespace VXCommDeviceFramework {

/// A virtual ANT+ combined speed and cadence sensor (device type 0x79): crank and wheel event
/// times (1/1024 s) and revolution counts at a steady speed and cadence.
/// Thread contract: as SimulatedAntDevice.
class AntSpeedCadenceSensor final : public SimulatedAntDevice {
public:
    /// `speed` m/s on a wheel of `circumference` m; `cadence` rpm.
    AntSpeedCadenceSensor(int deviceNumber, double speed, double cadence, double circumference = 2.096);

private:
    Page page(Clock::time_point now, std::uint64_t count) override;

    double m_wheelPeriod;                      // s per wheel revolution
    double m_crankPeriod;                      // s per crank revolution
    std::optional<Clock::time_point> m_origin; // guarded by the device's mutex
};

} // namespace VXCommDeviceFramework
