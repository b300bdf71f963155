#pragma once

#include <cstdint>

#include "IBTLEProfile.h"
#include "profiles/AntSensorProfile.h"
#include "profiles/StopWatch.h"

namespace VXCommDeviceFramework {

class ANTDevice;

/// Cycling power sensor: ANT+ Bicycle Power (device type 0x0B: power-only, wheel torque, crank
/// torque and crank torque frequency pages, calibration, common pages) and the Cycling Power
/// service 0x1818 (measurement with wheel and crank data, feature). Reports power, cadence and
/// speed; passes a Wahoo trainer's private page on to the trainer profile.
/// Thread contract: IANTProfile / IBTLEProfile (the delivering thread; no locks).
class Powermeter final : public AntSensorProfile, public IBTLEProfile {
public:
    static constexpr int _period = 8182;

    explicit Powermeter(ANTDevice* device) : AntSensorProfile(device, {SENSOR_POWER, SENSOR_CADENCE}) {}

    void incomingAntMsg(const ANTMsg& msg) override;
    void incomingAntValue(CommsSensorType sensor, float value) override;
    using AntSensorProfile::incomingAntValue;
    [[nodiscard]] int period() const override { return _period; }
    [[nodiscard]] int manufacturerPageId() const override { return 80; }
    void incomingBtleMsg(const BTLEMsg& msg) override;

    void incomingCrankTorquePage(const ANTMsg& msg);
    void incomingCrankTorqueFrequencyPage(const ANTMsg& msg);
    /// Crank torque frequency zero offset in Hz (-1 unknown).
    void setTorqueCalibrationOffset(int offset) { m_torqueCalibrationOffset = offset; }

private:
    void modelReceived(int model) override;
    void otherValue(int valueType, int value) override;
    void incomingMeasurement(const BTLEMsg& msg);

    std::uint32_t m_lastWheelRevolutions = 0;
    std::uint16_t m_lastWheelEventTime = 0;
    std::uint16_t m_lastCrankRevolutions = 0;
    std::uint16_t m_lastCrankEventTime = 0;
    bool m_hasWheelSample = false;
    bool m_hasCrankSample = false;
    StopWatch m_lastCadenceUpdate;
    StopWatch m_lastSpeedUpdate;
    std::int32_t m_lastPowerEventCount = -1;
    std::int32_t m_lastTorqueEventCount = -1;
    std::int32_t m_lastCrankPeriod = 0;
    std::int32_t m_lastAccumulatedTorque = 0;
    std::int32_t m_lastCtfEventCount = -1;
    std::int32_t m_lastCtfTimeStamp = 0;
    std::int32_t m_lastCtfTorqueTicks = 0;
    std::int32_t m_ctfRepeatCount = 0;
    std::int32_t m_torqueCalibrationOffset = -1;
};

} // namespace VXCommDeviceFramework
