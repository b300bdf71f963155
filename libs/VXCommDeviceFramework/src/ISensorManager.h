#pragma once

#include <VXCommDeviceFramework/CommsTypes.h>

namespace VXCommDeviceFramework {

/// Where value streams report and read values. Thread contract: any thread.
class ISensorManager {
public:
    virtual ~ISensorManager() = default;
    virtual void sensorValueUpdated(int handle, CommsSensorType type, float value) = 0;
    /// The value of that device's stream of that type; NaN when there is none.
    [[nodiscard]] virtual float getValue(int handle, CommsSensorType type) const = 0;
    [[nodiscard]] virtual bool updateRawValues() const = 0;
};

} // namespace VXCommDeviceFramework
