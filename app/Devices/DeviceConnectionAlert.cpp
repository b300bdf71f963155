/*
 * Turns a connection error's code into an alert made of localisation keys, leaving the lookup of
 * the texts to the code that shows it.
 */
#include "Devices/DeviceConnectionAlert.h"

#include "Devices/DeviceDisplayName.h"
#include "Domain/LocalizationKey.h"
#include "VexloConnDevice/Device.h"
#include "VexloConnDevice/DeviceManagerError.h"

namespace VexloDevices {

using VexloDomain::LocalizationKey;

using VexloConnDevice::DeviceManagerError;

DeviceConnectionAlert DeviceConnectionAlert::make(const DeviceManagerError& error)
{
    DeviceConnectionAlert alert;
    alert.id = Foundation::Uuid::random();
    alert.primaryButton = Button{std::string(LocalizationKey{"Ok"}.key), true};
    switch (error.code()) {
    case DeviceManagerError::DEVICE_EVENT_CONNECTION_FAILED:
        alert.title = LocalizationKey{"DEVICE.LIST.FAILED.CONNECTION.TITLE"}.key;
        alert.message = LocalizationKey{"DEVICE.LIST.FAILED.CONNECTION.MSG"}.key;
        // The argument is added even when the error carries no device, so the format still has a
        // text for its placeholder, here an empty one.
        alert.messageArguments.push_back(error.device() ? DeviceDisplayName::make(error.device()->name()) : "");
        break;
    case DeviceManagerError::UNKNOWN_ERROR:
        alert.title = LocalizationKey{"Error"}.key;
        alert.message = LocalizationKey{"error_unknown"}.key;
        break;
    // Codes without a case of their own end here, under the generic title.
    default:
        alert.title = LocalizationKey{"Error"}.key;
        alert.message = LocalizationKey{"DEVICE.LIST.BLT.NOTCONNECTED"}.key;
        break;
    }
    return alert;
}

} // namespace VexloDevices
