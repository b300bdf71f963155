// Device events and live values: what the library reports about each device.

#include <algorithm>
#include <initializer_list>
#include <optional>

#include "DebugText.h"
#include "DeviceManagerTemplates.h"
#include "VexloConnDevice/DeviceManager.h"
#include <VXCommDeviceFramework/CommsTypes.h>

namespace VexloConnDevice {

namespace {

namespace Comms = VXCommDeviceFramework;

bool isOneOf(DeviceConnectionState state, std::initializer_list<DeviceConnectionState> states)
{
    return std::ranges::find(states, state) != states.end();
}

/// The state of the listed device with `device`'s uuid, if one is listed. An event under a handle
/// the manager has not seen comes with a new object, always disconnected, which then replaces the
/// listed device: a lost link or a failure is judged by what the listed device was.
std::optional<DeviceConnectionState> listedState(const DeviceSet& devices, const Device& device)
{
    const auto listed = devices.find(device.uuid());
    return listed ? std::optional(listed->state().get()) : std::nullopt;
}

} // namespace

// Finds the device by handle, or builds a disconnected one, lets the handler for the event change
// its state, then puts it in the list. The handlers work on the shared object itself, so a device
// that was already listed changes in place before the list is assigned again.
void DeviceManager::handleDeviceEvent(int event, int handle, const std::string& name, const std::string& globalId,
                                      int category)
{
    auto device = m_devices.get()[handle];
    if (!device) {
        diagnostic("Device not found into devices list");
        device = std::make_shared<Device>(globalId, name, handle, LibraryCategory{static_cast<std::uint32_t>(category)},
                                          DeviceConnectionState::disconnected);
    }
    // Applies to listed and new devices alike, so for this handle the category argument does not
    // decide.
    if (handle == APPLE_WATCH_DEVICE_ID) {
        device->setCategory(CategoryDevice::APPLE_WATCH);
    }
    switch (event) {
    case Comms::DEVICE_EVENT_LOADED:
        onDeviceLoaded(device);
        break;
    case Comms::DEVICE_EVENT_DISCOVERED:
        onDeviceDiscovered(device);
        break;
    case Comms::DEVICE_EVENT_UPDATED:
        onDeviceUpdated(device);
        break;
    case Comms::DEVICE_EVENT_CONNECTED:
        onDeviceConnected(device);
        break;
    case Comms::DEVICE_EVENT_DISCONNECTED:
        onDeviceDisconnected(device);
        break;
    case Comms::DEVICE_EVENT_CONNECTION_FAILED:
        onDeviceDisconnectedByFailed(device);
        break;
    // An event without a handler leaves before the insertion below: a device built above for it is
    // dropped and m_devices stays as it was.
    default:
        return;
    }
    // Comes after the handler, because the handlers compare with the object listed so far and this
    // call may replace it. A handler that returned early still ends up here.
    modifyDevices([&device](DeviceSet& devices) { devices.insert(device); });
}

// The reconnecting state makes the device one that reconnect() retries, until a later event moves
// it to another state.
void DeviceManager::onDeviceLoaded(const std::shared_ptr<Device>& device)
{
    diagnostic(std::string(TAG) + " Device " + device->name() + " loaded and tried to connect.");
    device->setState(DeviceConnectionState::reconnecting);
}

void DeviceManager::onDeviceDiscovered(const std::shared_ptr<Device>& device)
{
    diagnostic(std::string(TAG) + " DEVICE_EVENT_DISCOVERED from " + device->name());
    // disconnect() reads this flag: except for the watch, only a discovered device is deactivated
    // through the binding.
    device->discovered() = true;
    // Searched by uuid, not by handle, so a device listed under another handle still counts as
    // known. Only an unlisted device gets its state from the binding here; a listed one keeps the
    // state it has.
    const auto found = m_devices.get().find(device->uuid());
    if (!found) {
        device->setState(m_binding->deviceIsActive(device->deviceId()) ? DeviceConnectionState::connected
                                                                       : DeviceConnectionState::disconnected);
        modifyDevices([&device](DeviceSet& devices) { devices.insert(device); });
        return;
    }
    if (found->connecting()) {
        connectDevice(found);
        diagnostic(found->name() + " was already on the list device");
    }
}

// Can only raise the state to connected. When the binding says the device is not active the state
// stays as it is, and a lost link is left to the disconnect and failure events.
void DeviceManager::onDeviceUpdated(const std::shared_ptr<Device>& device)
{
    if (m_binding->deviceIsActive(device->deviceId())) {
        device->setState(DeviceConnectionState::connected);
    }
    diagnostic(std::string(TAG) + " DEVICE_EVENT_UPDATED from " + device->name());
}

void DeviceManager::onDeviceConnected(const std::shared_ptr<Device>& device)
{
    diagnostic(std::string(TAG) + " DEVICE_EVENT_CONNECTED from " + device->name());
    if (m_devicesToDisconnect.get().contains(*device)) {
        // A disconnection was asked for: the cancellation will deactivate it.
        addToDisconnectProcess(device);
        return;
    }
    // The newest device wins: rivals that measure the same thing go to the disconnection process,
    // while the newcomer is marked connected straight away.
    disconnectWithSameCategory(device);
    device->setState(DeviceConnectionState::connected);
    device->failedConnection() = false;
}

// Tells three cases apart. A device listed as disconnected or unknown and not queued is ignored;
// an unqueued one with any other state, or not listed, goes to reconnecting; a queued one ends as
// saved or disconnected and leaves the queue. For a requested disconnection of a connected device,
// disconnect() has already set saved, so the event finds saved and keeps it.
void DeviceManager::onDeviceDisconnected(const std::shared_ptr<Device>& device)
{
    using enum DeviceConnectionState;
    // Read before any setState() below: `device` can be the listed object itself, and changing it
    // first would overwrite the state being judged.
    const auto before = listedState(m_devices.get(), *device);
    const bool queued = m_devicesToDisconnect.get().contains(*device);
    if (before && isOneOf(*before, {disconnected, unknown}) && !queued) {
        // Listed but never connected nor remembered (an advertising bike in range when Bluetooth
        // goes off): there is no link to resume, and the rider did not choose it. A device the
        // manager has not listed yet was connected by the library, so its lost link is retried.
        diagnostic(std::string(TAG) + " Ignored DISCONNECT from " + device->description());
        return;
    }
    if (!queued) {
        // The link was lost: try again.
        device->failedConnection() = true;
        // Until the device is discovered again, disconnect() treats it as out of range and does
        // not call the binding.
        device->discovered() = false;
        device->setState(reconnecting);
    } else {
        device->setState(before && isOneOf(*before, {connected, reconnecting, saved}) ? saved : disconnected);
        device->failedConnection() = false;
        modifyDevicesToDisconnect([&device](DeviceSet& queue) { queue.remove(*device); });
    }
    diagnostic(std::string(TAG) + " Received DISCONNECT from " + device->description());
}

void DeviceManager::onDeviceDisconnectedByFailed(const std::shared_ptr<Device>& device)
{
    using enum DeviceConnectionState;
    const auto before = listedState(m_devices.get(), *device);
    // A device that was connected, saved or reconnecting goes back to reconnecting. Any other
    // state, or an unlisted device, ends as disconnected, which reconnect() does not retry.
    device->setState(before && isOneOf(*before, {connected, saved, reconnecting}) ? reconnecting : disconnected);
    if (!m_devicesToDisconnect.get().contains(*device)) {
        // Every failure nobody asked for reaches the error, Bluetooth off included: the device
        // list shows each one and a tap on the device retries it.
        device->failedConnection() = true;
        m_managerError = std::optional(DeviceManagerError::connectionFailed(device));
    }
    // Must follow the check above: with the device taken out of the queue first, a failure during
    // a requested disconnection would also set the error.
    modifyDevicesToDisconnect([&device](DeviceSet& queue) { queue.remove(*device); });
    diagnostic(std::string(TAG) + " Received CONNECTION FAILED from " + device->name());
}

// Compares what the devices measure, not their categories, so two different kinds of device that
// both give power are rivals. Speed is not compared. The candidates are copied into their own set,
// so the loop does not walk m_devices while devices are being queued.
void DeviceManager::disconnectWithSameCategory(const std::shared_ptr<Device>& newcomer)
{
    const auto& devices = m_devices.get();
    DeviceSet candidates = devices.allConnected();
    candidates.update(devices.allReconnecting());
    for (const auto& other : candidates) {
        if (*other == *newcomer || !other->connected() || other->connecting()) {
            continue;
        }
        const bool samePower = other->hasPower() && newcomer->hasPower();
        // Cadence clashes only when both devices are cadenceOnly(). One that gives power and
        // cadence can therefore stay connected beside a separate cadence sensor.
        const bool sameCadence = other->hasCadence() && newcomer->hasCadence() && other->category().cadenceOnly() &&
                                 newcomer->category().cadenceOnly();
        const bool sameHr = other->hasHr() && newcomer->hasHr();
        if (samePower || sameCadence || sameHr) {
            addToDisconnectProcess(other);
        }
    }
}

// Adds the device, or replaces the equal one already listed.
void DeviceManager::update(const std::shared_ptr<Device>& watchDevice)
{
    modifyDevices([&watchDevice](DeviceSet& devices) { devices.insert(watchDevice); });
}

// Changes the device list only; an entry in the disconnection queue stays.
void DeviceManager::remove(const Device& watchDevice)
{
    modifyDevices([&watchDevice](DeviceSet& devices) { devices.remove(watchDevice); });
}

// --- Live values ------------------------------------------------------------------------------------

void DeviceManager::handleValue(int type, float value, int handle)
{
    // Values are matched to devices by handle, and one for an unlisted handle is dropped.
    // modifyDevices() changes a copy of the set, but the copy points to the same Device objects,
    // so the value lands in the listed device.
    switch (type) {
    case Comms::SENSOR_SPEED:
        modifyDevices([&](DeviceSet& d) { d.updateSpeed(value, handle); });
        break;
    case Comms::SENSOR_POWER:
        modifyDevices([&](DeviceSet& d) { d.updatePower(value, handle); });
        break;
    case Comms::SENSOR_CADENCE:
        modifyDevices([&](DeviceSet& d) { d.updateCadence(value, handle); });
        break;
    case Comms::SENSOR_HR:
        modifyDevices([&](DeviceSet& d) { d.updateHeartRate(value, handle); });
        break;
    case Comms::SENSOR_BATTERY:
        modifyDevices([&](DeviceSet& d) { d.updateBattery(value, handle); });
        break;
    case Comms::SENSOR_TARGET_POWER:
        onTargetPowerReceived(handle, value);
        break;
    case Comms::SENSOR_BASIC_RESISTANCE:
        onBasicResistanceReceived(handle, value);
        break;
    case Comms::SENSOR_SIGNAL_STRENGTH:
        modifyDevices([&](DeviceSet& d) { d.updateRSSI(value, handle); });
        break;
    default:
        break;
    }
}

void DeviceManager::onTargetPowerReceived(std::int32_t deviceId, float value)
{
    modifyDevices([&](DeviceSet& d) { d.updateTargetPower(value, deviceId); });
}

// Stored through a task on m_main, unlike the other values, so it may not be in place when this
// returns. The lambda captures by value because it can outlive the call.
void DeviceManager::onBasicResistanceReceived(std::int32_t deviceId, float value)
{
    onMain([deviceId, value](DeviceManager& self) {
        self.modifyDevices([&](DeviceSet& d) { d.updateBasicResistance(value, deviceId); });
    });
}

} // namespace VexloConnDevice
