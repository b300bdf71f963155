#pragma once

#include <optional>

#include "ValueProfile.h"
#include "VirtualPeripheral.h"

namespace VXCommDeviceFramework {

/// A simulated heart-rate strap: Heart Rate (0x180d) with the measurement (0x2a37, notify:
/// flags, beats per minute as uint8, or uint16 above 255 or when asked, one RR interval in
/// 1/1024 s) and the body sensor location (0x2a38, chest), plus Device Information and Battery.
/// Thread contract: as VirtualPeripheral.
class HeartRateStrap final : public VirtualPeripheral {
public:
    HeartRateStrap(Advertisement advertisement, const Information& information, ValueProfile heartRate);

    void setHeartRate(ValueProfile heartRate);
    /// Sends the beats per minute as uint16 even when they fit in a byte.
    void setWideFormat(bool wide);

protected:
    std::optional<std::vector<std::uint8_t>> measurement(const std::string& service, const std::string& characteristic,
                                                         Clock::time_point now) override;

private:
    ValueProfile m_heartRate;                 // guarded by the peripheral's mutex
    std::optional<Clock::time_point> m_start; // of the first measurement
    bool m_wide = false;
};

} // namespace VXCommDeviceFramework
