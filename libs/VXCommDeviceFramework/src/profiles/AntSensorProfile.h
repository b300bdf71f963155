#pragma once

#include <initializer_list>
#include <set>

#include "IANTProfile.h"
#include <VXCommDeviceFramework/CommsTypes.h>

namespace VXCommDeviceFramework {

class ANTDevice;

/// What the ANT sensor profiles (speed, cadence, heart rate, power, the FE-C trainer) share: the
/// device facade, the manufacturer id they learned, and the handling of the values a radio that
/// decodes ANT+ data itself reports (sensor values passed straight on, manufacturer, then model). Each sensor
/// says which values it passes on and how it takes the manufacturer, the model and other values.
/// Thread contract: IANTProfile (the delivering thread; no locks).
class AntSensorProfile : public IANTProfile {
public:
    [[nodiscard]] int manufacturer() const override { return m_manufacturerId; }
    void incomingAntValue(int valueType, int value) final;
    using IANTProfile::incomingAntValue;

protected:
    /// `direct`: the value types reported as they come.
    AntSensorProfile(ANTDevice* device, std::initializer_list<int> direct) : m_device(device), m_direct(direct) {}

    /// The manufacturer id arrived (default: kept for the model that follows).
    virtual void manufacturerReceived(int manufacturer);
    /// The model number arrived after the manufacturer.
    virtual void modelReceived(int model) = 0;
    /// Any other value type.
    virtual void otherValue(int valueType, int value) = 0;

    /// Logs the maker and model names and hands both to the device.
    void reportModel(const char* what, DeviceCategory category, int model);

    ANTDevice* m_device;
    int m_manufacturerId = 0;

private:
    const std::set<int> m_direct;
};

} // namespace VXCommDeviceFramework
