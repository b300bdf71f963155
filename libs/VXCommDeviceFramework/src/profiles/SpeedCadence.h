#pragma once

#include <cstdint>

#include "IANTProfile.h"
#include "IBTLEProfile.h"
#include "profiles/StopWatch.h"

namespace VXCommDeviceFramework {

class ANTDevice;

/// Combined speed and cadence sensor: ANT+ device type 0x79 and the Cycling Speed and Cadence
/// service 0x1816. Reports cadence (rpm) and wheel rate (rev/s; speed on trainers) from
/// cumulative counts, with stop detection.
/// Thread contract: IANTProfile / IBTLEProfile (the delivering thread; no locks).
class SpeedCadence final : public IANTProfile, public IBTLEProfile {
public:
    static constexpr int _period = 8086;

    explicit SpeedCadence(ANTDevice* device) : device(device) {}

    void incomingAntMsg(const ANTMsg& msg) override;
    void incomingAntValue(int valueType, int value) override;
    void incomingAntValue(CommsSensorType sensor, float value) override;
    [[nodiscard]] int period() const override { return _period; }
    [[nodiscard]] int manufacturer() const override { return 0; }
    [[nodiscard]] int manufacturerPageId() const override { return -1; }
    void incomingBtleMsg(const BTLEMsg& msg) override;

private:
    ANTDevice* device;
    bool hasCrankSample = false;
    bool hasWheelSample = false;
    std::uint16_t lastCrankRevolutions = 0;
    std::uint16_t lastCrankEventTime = 0;
    std::uint32_t lastWheelRevolutions = 0;
    std::uint16_t lastWheelEventTime = 0;
    StopWatch lastCadenceUpdate;
    StopWatch lastSpeedUpdate;
    bool categoryDecided = false;
};

} // namespace VXCommDeviceFramework
