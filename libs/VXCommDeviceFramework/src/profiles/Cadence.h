#pragma once

#include <cstdint>

#include "profiles/AntSensorProfile.h"
#include "profiles/StopWatch.h"

namespace VXCommDeviceFramework {

class ANTDevice;

/// ANT+ cadence-only sensor (device type 0x7A): cadence (rpm) with stop detection, manufacturer.
/// Thread contract: IANTProfile (the delivering thread; no locks).
class Cadence final : public AntSensorProfile {
public:
    static constexpr int _period = 8102;

    explicit Cadence(ANTDevice* device) : AntSensorProfile(device, {SENSOR_SIGNAL_STRENGTH, SENSOR_BATTERY}) {}

    void incomingAntMsg(const ANTMsg& msg) override;
    void incomingAntValue(CommsSensorType sensor, float value) override;
    using AntSensorProfile::incomingAntValue;
    [[nodiscard]] int period() const override { return _period; }
    [[nodiscard]] int manufacturerPageId() const override { return 80; }

private:
    void modelReceived(int model) override;
    void otherValue(int valueType, int value) override;
    bool m_hasSample = false;
    std::uint16_t m_lastCrankRevolutions = 0;
    std::uint16_t m_lastCrankEventTime = 0;
    StopWatch m_lastCadenceUpdate;
};

} // namespace VXCommDeviceFramework
