#pragma once

#include "IANTProfile.h"
#include "IBTLEProfile.h"

namespace VXCommDeviceFramework {

class ANTDevice;

/// Heart-rate strap: ANT+ device type 0x78 and the Heart Rate service 0x180D. Reports heart rate
/// and, from ANT, battery level and manufacturer.
/// Thread contract: IANTProfile / IBTLEProfile (the delivering thread; no locks).
class HeartRate final : public IANTProfile, public IBTLEProfile {
public:
    static constexpr int _period = 8070;

    explicit HeartRate(ANTDevice* device) : device(device) {}

    void incomingAntMsg(const ANTMsg& msg) override;
    void incomingAntValue(int valueType, int value) override;
    void incomingAntValue(CommsSensorType sensor, float value) override;
    [[nodiscard]] int period() const override { return _period; }
    [[nodiscard]] int manufacturer() const override { return manufacturerId; }
    [[nodiscard]] int manufacturerPageId() const override { return 2; }
    void incomingBtleMsg(const BTLEMsg& msg) override;

private:
    ANTDevice* device;
    int manufacturerId = 0;
};

} // namespace VXCommDeviceFramework
