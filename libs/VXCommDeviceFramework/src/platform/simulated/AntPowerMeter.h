#pragma once

#include <optional>

#include "SimulatedAntDevice.h"
#include "ValueProfile.h"

namespace VXCommDeviceFramework {

/// A virtual ANT+ crank power meter (device type 0x0B): the power-only page 0x10 and the crank
/// torque page 0x12 in turn (one crank event per torque page), page 80 every 64th message.
/// Thread contract: as SimulatedAntDevice.
class AntPowerMeter final : public SimulatedAntDevice {
public:
    AntPowerMeter(int deviceNumber, ValueProfile power, ValueProfile cadence);

private:
    Page page(Clock::time_point now, std::uint64_t count) override;

    ValueProfile m_power; // the members below are guarded by the device's mutex
    ValueProfile m_cadence;
    std::optional<Clock::time_point> m_origin;
    std::uint8_t m_powerEvents = 0;
    std::uint16_t m_accumulatedPower = 0;
    std::uint8_t m_torqueEvents = 0;
    std::uint16_t m_period = 0; // 1/2048 s
    std::uint16_t m_torque = 0; // 1/32 Nm
};

} // namespace VXCommDeviceFramework
