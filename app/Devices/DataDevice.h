#pragma once

#include <string>

namespace VexloConnDevice {
class Device;
class DeviceManager;
} // namespace VexloConnDevice

namespace VexloDevices {

/// What the device library reports about one device, read afresh for one analytics
/// registration. Thread contract: built on the main thread (it asks the device library).
struct DataDevice {
    std::string firmware;
    /// The model number as a decimal integer.
    std::string hardware;
    std::string serial;
    bool supportErg = false;
    bool supportBasicResistance = false;
    bool isControllable = false;

    /// Asks the manager, in this order: firmware, hardware, serial, target-power support,
    /// basic-resistance support, then whether the device's handle is controllable.
    DataDevice(VexloConnDevice::DeviceManager& deviceManager, const VexloConnDevice::Device& device);
};

} // namespace VexloDevices
