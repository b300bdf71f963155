#pragma once

#include <cstdint>

#include "IANTProfile.h"
#include "profiles/StopWatch.h"

namespace VXCommDeviceFramework {

class ANTDevice;

/// ANT+ cadence-only sensor (device type 0x7A): cadence (rpm) with stop detection, manufacturer.
/// Thread contract: IANTProfile (the delivering thread; no locks).
class Cadence final : public IANTProfile {
public:
    static constexpr int _period = 8102;

    explicit Cadence(ANTDevice* device) : device(device) {}

    void incomingAntMsg(const ANTMsg& msg) override;
    void incomingAntValue(int valueType, int value) override;
    void incomingAntValue(CommsSensorType sensor, float value) override;
    [[nodiscard]] int period() const override { return _period; }
    [[nodiscard]] int manufacturer() const override { return manufacturerId; }
    [[nodiscard]] int manufacturerPageId() const override { return 80; }

private:
    ANTDevice* device;
    int manufacturerId = 0;
    bool hasSample = false;
    std::uint16_t lastCrankRevolutions = 0;
    std::uint16_t lastCrankEventTime = 0;
    StopWatch lastCadenceUpdate;
};

} // namespace VXCommDeviceFramework
