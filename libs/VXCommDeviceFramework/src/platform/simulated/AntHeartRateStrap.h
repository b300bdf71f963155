#pragma once

#include <optional>

#include "SimulatedAntDevice.h"
#include "ValueProfile.h"

namespace VXCommDeviceFramework {

/// A virtual ANT+ heart-rate strap (device type 0x78): page 4 with beat time and count, page 2
/// (manufacturer) every 64th message.
/// Thread contract: as SimulatedAntDevice.
class AntHeartRateStrap final : public SimulatedAntDevice {
public:
    AntHeartRateStrap(int deviceNumber, ValueProfile heartRate);

private:
    Page page(Clock::time_point now, std::uint64_t count) override;

    ValueProfile m_heartRate; // the members below are guarded by the device's mutex
    std::optional<Clock::time_point> m_origin;
    double m_lastBeat = 0; // s since the origin
    int m_beats = 0;
};

} // namespace VXCommDeviceFramework
