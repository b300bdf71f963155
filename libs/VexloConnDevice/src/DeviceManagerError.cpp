/*
 * Builds the errors the manager reports: a connection failure that carries its device, and a
 * lookup that turns a scan error number into a code for the radio in use, or into nothing.
 */
#include "VexloConnDevice/DeviceManagerError.h"

#include <utility>

namespace VexloConnDevice {

DeviceManagerError DeviceManagerError::connectionFailed(std::shared_ptr<Device> device)
{
    DeviceManagerError error(DEVICE_EVENT_CONNECTION_FAILED);
    error.m_device = std::move(device);
    return error;
}

std::optional<DeviceManagerError> DeviceManagerError::getDeviceManagerError(std::int32_t error, bool ant,
                                                                            bool ble) noexcept
{
    // With both radios on, Bluetooth decides: error 2 gives BLE_NOT_AVAILABLE, not the ANT code.
    if (!ble && !ant) {
        return std::nullopt;
    }
    switch (error) {
    case 1:
    case 2:
    case 3:
        return ble ? BLE_NOT_AVAILABLE : ANT_NOT_AVAILABLE;
    case 4:
    case 5:
        return ble ? BLE_NOT_ALLOWED : ANT_NOT_ALLOWED;
    case 6:
    case 7:
    case 8:
        return ble ? BLE_COMPONENT_MISSING : ANT_COMPONENT_MISSING;
    default:
        return std::nullopt;
    }
}

} // namespace VexloConnDevice
