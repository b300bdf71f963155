#pragma once

#include <cstdint>

#include "IANTProfile.h"
#include "IBTLEProfile.h"
#include "profiles/StopWatch.h"

namespace VXCommDeviceFramework {

class ANTDevice;

/// Cycling power sensor: ANT+ Bicycle Power (device type 0x0B: power-only, wheel torque, crank
/// torque and crank torque frequency pages, calibration, common pages) and the Cycling Power
/// service 0x1818 (measurement with wheel and crank data, feature). Reports power, cadence and
/// speed; passes a Wahoo trainer's private page on to the trainer profile.
/// Thread contract: IANTProfile / IBTLEProfile (the delivering thread; no locks).
class Powermeter final : public IANTProfile, public IBTLEProfile {
public:
    static constexpr int _period = 8182;

    explicit Powermeter(ANTDevice* device) : device(device) {}

    void incomingAntMsg(const ANTMsg& msg) override;
    void incomingAntValue(int valueType, int value) override;
    void incomingAntValue(CommsSensorType sensor, float value) override;
    [[nodiscard]] int period() const override { return _period; }
    [[nodiscard]] int manufacturer() const override { return manufacturerId; }
    [[nodiscard]] int manufacturerPageId() const override { return 80; }
    void incomingBtleMsg(const BTLEMsg& msg) override;

    void incomingCrankTorquePage(const ANTMsg& msg);
    void incomingCrankTorqueFrequencyPage(const ANTMsg& msg);
    /// Crank torque frequency zero offset in Hz (-1 unknown).
    void setTorqueCalibrationOffset(int offset) { torqueCalibrationOffset = offset; }

private:
    void incomingMeasurement(const BTLEMsg& msg);

    ANTDevice* device;
    std::int32_t manufacturerId = 0;
    std::uint32_t lastWheelRevolutions = 0;
    std::uint16_t lastWheelEventTime = 0;
    std::uint16_t lastCrankRevolutions = 0;
    std::uint16_t lastCrankEventTime = 0;
    bool hasWheelSample = false;
    bool hasCrankSample = false;
    StopWatch lastCadenceUpdate;
    StopWatch lastSpeedUpdate;
    std::int32_t lastPowerEventCount = -1;
    std::int32_t lastTorqueEventCount = -1;
    std::int32_t lastCrankPeriod = 0;
    std::int32_t lastAccumulatedTorque = 0;
    std::int32_t lastCtfEventCount = -1;
    std::int32_t lastCtfTimeStamp = 0;
    std::int32_t lastCtfTorqueTicks = 0;
    std::int32_t ctfRepeatCount = 0;
    std::int32_t torqueCalibrationOffset = -1;
};

} // namespace VXCommDeviceFramework
