/*
 * Routes values that the radio has already decoded: direct types go straight to the device, the
 * manufacturer id is stored, and the rest goes to the subclass. The manufacturer has to come
 * before the model, because reportModel pairs the model with the id held at that moment.
 */
#include "profiles/AntSensorProfile.h"

#include "ANTDevice.h"
#include "ANTManufacturer.h"
#include "CommsLog.h"

namespace VXCommDeviceFramework {

void AntSensorProfile::incomingAntValue(int valueType, int value)
{
    // Tested first, so a type in the direct set never reaches the switch.
    if (m_direct.contains(valueType)) {
        m_device->setSensorValue(static_cast<CommsSensorType>(valueType), value);
        return;
    }
    switch (valueType) {
    case ANT_VALUE_MANUFACTURER:
        manufacturerReceived(value);
        return;
    case ANT_VALUE_MODEL:
        modelReceived(value);
        return;
    default:
        otherValue(valueType, value);
        return;
    }
}

void AntSensorProfile::manufacturerReceived(int manufacturer)
{
    m_manufacturerId = manufacturer;
}

void AntSensorProfile::reportModel(const char* what, DeviceCategory category, int model)
{
    logDebug("Manufacturer received from {} {:04x}: {} {}", what, m_device->deviceId(),
             ANTManufacturer::manufacturerName(m_manufacturerId),
             ANTManufacturer::modelName(m_manufacturerId, model, category));
    // Passes the stored id rather than manufacturer(), which ANTPlusTrainer overrides to return 0.
    m_device->updateManufacturer(m_manufacturerId, model);
}

} // namespace VXCommDeviceFramework
