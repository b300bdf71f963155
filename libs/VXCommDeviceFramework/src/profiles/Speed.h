#pragma once

#include <cstdint>

#include "IANTProfile.h"

namespace VXCommDeviceFramework {

class ANTDevice;

/// ANT+ speed-only sensor (device type 0x7B): wheel rate (rev/s), battery and manufacturer.
/// Thread contract: IANTProfile (the delivering thread; no locks).
class Speed final : public IANTProfile {
public:
    static constexpr int _period = 8118;

    explicit Speed(ANTDevice* device) : device(device) {}

    void incomingAntMsg(const ANTMsg& msg) override;
    void incomingAntValue(int valueType, int value) override;
    void incomingAntValue(CommsSensorType sensor, float value) override;
    [[nodiscard]] int period() const override { return _period; }
    [[nodiscard]] int manufacturer() const override { return manufacturerId; }
    [[nodiscard]] int manufacturerPageId() const override { return 80; }

private:
    void computeSpeed(const ANTMsg& msg);

    ANTDevice* device;
    int manufacturerId = 0;
    bool hasSample = false;
    std::int32_t lastWheelRevolutions = 0;
    std::uint16_t lastWheelEventTime = 0;
};

} // namespace VXCommDeviceFramework
