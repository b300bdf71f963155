/*
 * Takes a snapshot of one device by asking the manager for each value in the initialiser list, so
 * later changes in the device do not reach an object already built.
 */
#include "Devices/DataDevice.h"

#include "VexloConnDevice/DeviceManager.h"

namespace VexloDevices {

DataDevice::DataDevice(VexloConnDevice::DeviceManager& deviceManager, const VexloConnDevice::Device& device)
    : firmware(deviceManager.getFirmwareVersion(device)), hardware(deviceManager.getHardware(device)),
      serial(deviceManager.getSerialNumber(device)), supportErg(deviceManager.supportsConfigValueTargetPower(device)),
      supportBasicResistance(deviceManager.supportsConfigValueBasicResistance(device)),
      isControllable(deviceManager.isControllable(device.deviceId()))
{}

} // namespace VexloDevices
