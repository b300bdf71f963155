#pragma once

#include <VXCommDeviceFramework/CommsTypes.h>

namespace VXCommDeviceFramework {

class ANTMsg;

/// Decoded-value codes of `IANTProfile::incomingAntValue` beyond the sensor types 1 to 15.
enum AntValueType : int {
    ANT_VALUE_MANUFACTURER = 16,
    ANT_VALUE_MODEL = 17,
    ANT_VALUE_SW_MAIN = 18,
    ANT_VALUE_SW_SUPPLEMENTAL = 19,
    ANT_VALUE_SERIAL = 20,
    ANT_VALUE_CTF_OFFSET = 21,
};

/// A profile fed from an ANT channel. Created by the profile factory, owned by its device.
/// Thread contract: called on the thread that delivers the device's ANT data; takes no locks.
class IANTProfile {
public:
    virtual ~IANTProfile() = default;
    /// One data page; payload byte 0 is the page number (with the toggle bit).
    virtual void incomingAntMsg(const ANTMsg& msg) = 0;
    virtual void incomingAntValue(int valueType, int value) = 0;
    virtual void incomingAntValue(CommsSensorType sensor, float value) = 0;
    /// Channel period in 1/32768 s.
    [[nodiscard]] virtual int period() const = 0;
    /// Manufacturer learned so far, 0 when none.
    [[nodiscard]] virtual int manufacturer() const = 0;
    /// Page asked for when the channel opens (80 usually, 2 heart rate, -1 none).
    [[nodiscard]] virtual int manufacturerPageId() const = 0;
};

} // namespace VXCommDeviceFramework
