// Operations the application calls: scanning, connecting, trainer settings, device information
// and preferences. Each is a short, fixed sequence of binding messages.

#include <algorithm>
#include <limits>

#include "DeviceManagerTemplates.h"
#include "VexloConnDevice/DeviceManager.h"
#include <VXCommDeviceFramework/CommsTypes.h>
#include <VXCommDeviceFramework/VXCommDeviceBinding.h>

namespace VexloConnDevice {

namespace {

namespace Comms = VXCommDeviceFramework;

// The maker's bikes among its models.
constexpr int kVexloBikeModelA = 32;
constexpr int kVexloBikeModelB = 37;

} // namespace

// --- Scanning and protocols ------------------------------------------------------------------------

void DeviceManager::setBle(bool enabled)
{
    // Changes only which protocols the library uses; the outcome comes back as a protocol event,
    // which updates the published status.
    if (enabled) {
        m_binding->addProtocol(Comms::PROTOCOL_BTLE);
    } else {
        m_binding->removeProtocol(Comms::PROTOCOL_BTLE);
    }
}

void DeviceManager::setScanningTimeout(std::int64_t timeout)
{
    // Limits a 64-bit timeout to the 32-bit range instead of letting the cast wrap: 3000000000
    // becomes 2147483647.
    constexpr std::int64_t low = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t high = std::numeric_limits<std::int32_t>::max();
    m_binding->setScanningTimeout(static_cast<int>(std::clamp(timeout, low, high)));
}

void DeviceManager::startScanning()
{
    // An explicit scan ends recovery, so recoverUserPreferences is accepted again once scanning
    // has stopped.
    m_recoverMode = false;
    // A copy: observers of the flags may change the set.
    const DeviceSet devices = m_devices.get();
    for (const auto& device : devices) {
        // Connected devices keep their flags. The others must be found again by this scan, which
        // also decides whether forget keeps them in the list.
        if (device->state().get() != DeviceConnectionState::connected) {
            device->discovered() = false;
            device->failedConnection() = false;
        }
    }
    // Already stops the scan and starts a new one, so the start below reaches a library that may
    // be scanning.
    removeDisconnectedDevices();
    // The library accepts a start while scanning and reports the scan as started again.
    m_binding->startScan();
}

void DeviceManager::stopScanning()
{
    m_binding->stopScan();
}

bool DeviceManager::isScanning()
{
    return m_binding->isScanning();
}

// Also restarts the scan, even if none was running before the call.
void DeviceManager::removeDisconnectedDevices()
{
    m_binding->removeDisconnectedDevices();
    stopScanning();
    m_binding->startScan();
}

void DeviceManager::removeDevices()
{
    // Empties the published set first, then the library's cache. A Device still held elsewhere
    // lives on through its shared_ptr but is no longer listed.
    modifyDevices([](DeviceSet& devices) { devices.removeAll(); });
    m_binding->flushDeviceCache();
}

// --- Connection commands ---------------------------------------------------------------------------

void DeviceManager::connectDevice(const std::shared_ptr<Device>& device)
{
    if (!device) {
        return;
    }
    // Done before the state test, so asking for a device that is already connected still withdraws
    // its pending disconnection.
    modifyDevicesToDisconnect([&device](DeviceSet& queue) { queue.remove(*device); });
    const auto state = device->state().get();
    // A reconnecting device passes this test: it is activated again while setConnecting leaves its
    // state unchanged.
    if (state == DeviceConnectionState::connected || state == DeviceConnectionState::connecting) {
        return;
    }
    m_recoverMode = false;
    diagnostic(std::string(TAG) + " Trying to connect " + device->name());
    // The watch is not activated through the binding, so its request ends here with its state
    // untouched.
    if (device->category() == CategoryDevice::APPLE_WATCH) {
        return;
    }
    // Set before activation, so observers see the attempt before any answer from the library. A
    // saved device shows reconnecting, a disconnected one connecting.
    device->setConnecting();
    m_binding->deviceActivate(device->deviceId());
}

// Only queues the device; the binding is not called here. A later connectDevice for the same
// device takes it off the queue again.
void DeviceManager::addToDisconnectProcess(const std::shared_ptr<Device>& device)
{
    if (!device) {
        return;
    }
    modifyDevicesToDisconnect([&device](DeviceSet& queue) { queue.insert(device); });
}

void DeviceManager::disconnectAllDevices()
{
    // A copy, so the loop is unaffected if queuing a device leads an observer to change the
    // published set. Devices are queued whatever their state.
    const DeviceSet devices = m_devices.get();
    for (const auto& device : devices) {
        addToDisconnectProcess(device);
    }
}

void DeviceManager::forget(const std::shared_ptr<Device>& device)
{
    if (!device) {
        return;
    }
    device->setState(DeviceConnectionState::disconnected);
    // A device found by scanning stays in the list as disconnected, so the rider can pick it
    // again; one known only from earlier use disappears.
    const bool keep = device->discovered().get();
    modifyDevices([&device, keep](DeviceSet& devices) {
        if (keep) {
            devices.insert(device);
        } else {
            devices.remove(*device);
        }
    });
}

// --- Trainer configuration and device information --------------------------------------------------

bool DeviceManager::supportsConfigValueTargetPower(const Device& device)
{
    return m_binding->deviceSupportsConfig(device.deviceId(), Comms::CONFIG_TARGET_POWER);
}

// Support is asked per device, but the setters name none: the binding receives just the setting
// and its value, passed on unchanged and without a range check.
void DeviceManager::setConfigValueTargetPower(float value)
{
    m_binding->setConfigValue(Comms::CONFIG_TARGET_POWER, value);
}

bool DeviceManager::supportsConfigValueBasicResistance(const Device& device)
{
    return m_binding->deviceSupportsConfig(device.deviceId(), Comms::CONFIG_BASIC_RESISTANCE);
}

void DeviceManager::setConfigValueBasicResistance(float value)
{
    m_binding->setConfigValue(Comms::CONFIG_BASIC_RESISTANCE, value);
}

bool DeviceManager::supportsConfigValueSlope(const Device& device)
{
    return m_binding->deviceSupportsConfig(device.deviceId(), Comms::CONFIG_SLOPE);
}

void DeviceManager::setConfigValueSlope(float value)
{
    m_binding->setConfigValue(Comms::CONFIG_SLOPE, value);
}

bool DeviceManager::supportsConfigValueUserWeigth(const Device& device)
{
    return m_binding->deviceSupportsConfig(device.deviceId(), Comms::CONFIG_USER_WEIGHT);
}

void DeviceManager::setConfigValueUserWeigth(float value)
{
    m_binding->setConfigValue(Comms::CONFIG_USER_WEIGHT, value);
}

bool DeviceManager::supportsConfigValueBikeWeigth(const Device& device)
{
    return m_binding->deviceSupportsConfig(device.deviceId(), Comms::CONFIG_BIKE_WEIGHT);
}

void DeviceManager::setConfigValueBikeWeigth(float value)
{
    m_binding->setConfigValue(Comms::CONFIG_BIKE_WEIGHT, value);
}

bool DeviceManager::supportsConfigValueWheelSize(const Device& device)
{
    return m_binding->deviceSupportsConfig(device.deviceId(), Comms::CONFIG_WHEEL_DIAMETER);
}

void DeviceManager::setConfigValueWheelSize(float value)
{
    // The library's setting is the wheel diameter, and nothing is converted here, so the caller
    // must not pass a circumference.
    m_binding->setConfigValue(Comms::CONFIG_WHEEL_DIAMETER, value);
}

bool DeviceManager::supportsConfigGearRatio(const Device& device)
{
    return m_binding->deviceSupportsConfig(device.deviceId(), Comms::CONFIG_GEAR_RATIO);
}

void DeviceManager::setConfigGearRatio(float value)
{
    m_binding->setConfigValue(Comms::CONFIG_GEAR_RATIO, value);
}

std::string DeviceManager::getFirmwareVersion(const Device& device)
{
    return m_binding->deviceFirmwareVersion(device.deviceId());
}

std::string DeviceManager::getSerialNumber(const Device& device)
{
    return m_binding->deviceSerialNumber(device.deviceId());
}

// Gives the model number as decimal text, for example "32".
std::string DeviceManager::getHardware(const Device& device)
{
    return std::to_string(m_binding->deviceModel(device.deviceId()));
}

bool DeviceManager::isVexlo(const Device& device)
{
    return m_binding->deviceManufacturer(device.deviceId()) == Comms::kMakerManufacturer;
}

bool DeviceManager::isVexloBike(const Device& device)
{
    const int model = m_binding->deviceModel(device.deviceId());
    // A model number means a bike only together with the maker, since another maker may use 32 or
    // 37 too. Testing the model first saves the manufacturer query for other models.
    return (model == kVexloBikeModelA || model == kVexloBikeModelB) && isVexlo(device);
}

// --- Preferences and Bluetooth parameters ----------------------------------------------------------

std::string DeviceManager::saveUserPreferences()
{
    return m_binding->saveUserPreferences();
}

void DeviceManager::recoverUserPreferences(const std::string& preferences)
{
    // Ignored during a scan or while an earlier recovery is still marked; startScanning and
    // connectDevice clear that mark.
    if (m_binding->isScanning() || m_recoverMode) {
        return;
    }
    stopScanning();
    // Must come before loading, because it flushes the library's device cache along with the
    // published set.
    removeDevices();
    // Set before loading, so that events caused by the load are handled with recovery already
    // marked.
    m_recoverMode = true;
    m_binding->loadUserPreferences(preferences);
}

void DeviceManager::loadBTLEParameters(const std::string& parameters)
{
    // Not part of the binding interface: only the library's own binding takes them.
    if (auto* binding = dynamic_cast<VXCommDeviceFramework::VXCommDeviceBinding*>(m_binding.get())) {
        binding->loadBTLEParameters(parameters);
    }
}

} // namespace VexloConnDevice
