#pragma once

#include "IBTLEProfile.h"
#include "profiles/AntSensorProfile.h"

namespace VXCommDeviceFramework {

class ANTDevice;

/// Heart-rate strap: ANT+ device type 0x78 and the Heart Rate service 0x180D. Reports heart rate
/// and, from ANT, battery level and manufacturer.
/// Thread contract: IANTProfile / IBTLEProfile (the delivering thread; no locks).
class HeartRate final : public AntSensorProfile, public IBTLEProfile {
public:
    static constexpr int _period = 8070;

    explicit HeartRate(ANTDevice* device)
        : AntSensorProfile(device, {SENSOR_HR, SENSOR_SIGNAL_STRENGTH, SENSOR_BATTERY})
    {}

    void incomingAntMsg(const ANTMsg& msg) override;
    void incomingAntValue(CommsSensorType sensor, float value) override;
    using AntSensorProfile::incomingAntValue;
    [[nodiscard]] int period() const override { return _period; }
    [[nodiscard]] int manufacturerPageId() const override { return 2; }
    void incomingBtleMsg(const BTLEMsg& msg) override;

private:
    /// The strap's maker is known at once; its model number is not used.
    void manufacturerReceived(int manufacturer) override;
    void modelReceived(int model) override;
    void otherValue(int valueType, int value) override;
};

} // namespace VXCommDeviceFramework
