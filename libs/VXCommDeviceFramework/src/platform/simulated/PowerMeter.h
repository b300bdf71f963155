#pragma once

#include <optional>

#include "RevolutionCounter.h"
#include "ValueProfile.h"
#include "VirtualPeripheral.h"

namespace VXCommDeviceFramework {

/// A simulated power meter: Cycling Power (0x1818) with the measurement (0x2a63, notify): flags
/// (uint16; 0x0020 when crank data follow), instantaneous power (sint16, W), then optionally
/// cumulative crank revolutions (uint16) and last crank event time (uint16, 1/1024 s); the
/// feature (0x2a65) and the sensor location (0x2a5d); plus Device Information and Battery.
/// Thread contract: as VirtualPeripheral.
class PowerMeter final : public VirtualPeripheral {
public:
    /// `power` in W, `cadence` in rpm; without crank data the cadence is not sent.
    PowerMeter(Advertisement advertisement, const Information& information, ValueProfile power, ValueProfile cadence,
               bool crankData = true);

    void setPower(ValueProfile power);
    void setCadence(ValueProfile cadence);

protected:
    std::optional<std::vector<std::uint8_t>> measurement(const std::string& service, const std::string& characteristic,
                                                         Clock::time_point now) override;

private:
    ValueProfile m_power; // the members below are guarded by the peripheral's mutex
    ValueProfile m_cadence;
    bool m_crankData;
    std::optional<Clock::time_point> m_start;
    RevolutionCounter m_crank;
};

} // namespace VXCommDeviceFramework
