#pragma once

#include <cstdint>

#include "profiles/AntSensorProfile.h"

namespace VXCommDeviceFramework {

class ANTDevice;

/// ANT+ speed-only sensor (device type 0x7B): wheel rate (rev/s), battery and manufacturer.
/// Thread contract: IANTProfile (the delivering thread; no locks).
class Speed final : public AntSensorProfile {
public:
    static constexpr int _period = 8118;

    explicit Speed(ANTDevice* device) : AntSensorProfile(device, {SENSOR_SIGNAL_STRENGTH, SENSOR_BATTERY}) {}

    void incomingAntMsg(const ANTMsg& msg) override;
    void incomingAntValue(CommsSensorType sensor, float value) override;
    using AntSensorProfile::incomingAntValue;
    [[nodiscard]] int period() const override { return _period; }
    [[nodiscard]] int manufacturerPageId() const override { return 80; }

private:
    void modelReceived(int model) override;
    void otherValue(int valueType, int value) override;
    void computeSpeed(const ANTMsg& msg);

    bool m_hasSample = false;
    std::int32_t m_lastWheelRevolutions = 0;
    std::uint16_t m_lastWheelEventTime = 0;
};

} // namespace VXCommDeviceFramework
