// The two long-lived subscriptions: periodic reconnection and the disconnection queue.

#include <algorithm>
#include <chrono>

#include "DeviceManagerTemplates.h"
#include "VexloConnDevice/DeviceManager.h"
#include <VXCommDeviceFramework/CommsTypes.h>

namespace VexloConnDevice {

namespace {

constexpr auto kReconnectionInterval = std::chrono::seconds(10);
constexpr auto kCancellationInterval = std::chrono::seconds(1);

// Asks for exactly the same category, a narrower test than the shared measurements that
// disconnectWithSameCategory() compares.
bool hasConnectedOfCategory(const DeviceSet& devices, CategoryDevice category)
{
    return std::ranges::any_of(devices,
                               [category](const auto& d) { return d->connected() && d->category() == category; });
}

} // namespace

// The sink holds the manager weakly, since the manager stores the subscription and a strong
// pointer would keep it alive through itself. A shared_ptr must already own the manager when this
// runs: otherwise weak_from_this() is empty and no delivery reaches reconnect().
void DeviceManager::bindingReconnections()
{
    m_reconnectSubscriber = allReconnectingPublisher()
                                .throttle(kReconnectionInterval, m_main, true)
                                .sink([weak = weak_from_this()](const DeviceSet& reconnecting) {
                                    if (auto self = weak.lock()) {
                                        self->reconnect(reconnecting);
                                    }
                                });
}

// Works through the queue at most once per interval. A device is not taken out here: disconnect()
// or the event that answers it does that.
void DeviceManager::bindingCancelConnections()
{
    m_subscribers.insert(m_devicesToDisconnect.publisher()
                             .throttle(kCancellationInterval, m_main, true)
                             .sink([weak = weak_from_this()](const DeviceSet& queue) {
                                 if (auto self = weak.lock()) {
                                     for (const auto& device : queue) {
                                         self->disconnect(device);
                                     }
                                 }
                             }));
}

void DeviceManager::reconnect(const DeviceSet& delivered)
{
    // The throttle delivers the latest set of its window, up to 10 s old: a device that has
    // connected (or was forgotten) since is neither retried nor taken for a rival of itself.
    DeviceSet reconnecting;
    for (const auto& device : delivered) {
        if (device->state().get() == DeviceConnectionState::reconnecting) {
            reconnecting.insert(device);
        }
    }
    // A category already served by a connected device gives way.
    for (const auto& device : reconnecting) {
        // With one heart rate strap connected and another of the same category reconnecting, the
        // second is queued for disconnection instead of being retried.
        if (hasConnectedOfCategory(m_devices.get(), device->category())) {
            addToDisconnectProcess(device);
        }
    }
    // Gathered in full before the first connectDevice() call, so each device is judged by the
    // lists as they stood before any retry began. The queue is read again because the loop above
    // may have added to it.
    DeviceSet retry;
    for (const auto& device : reconnecting) {
        if (!hasConnectedOfCategory(m_devices.get(), device->category()) &&
            !m_devicesToDisconnect.get().contains(*device)) {
            retry.insert(device);
        }
    }
    for (const auto& device : retry) {
        diagnostic("Reconnecting " + device->description());
        connectDevice(device);
    }
}

// Moves a live or retried device to saved before the link ends, so that the disconnect event finds
// saved as the earlier state and keeps the device remembered.
void DeviceManager::disconnect(const std::shared_ptr<Device>& device)
{
    const auto state = device->state().get();
    if (state == DeviceConnectionState::connected || state == DeviceConnectionState::reconnecting) {
        device->setState(DeviceConnectionState::saved);
        m_recoverMode = false;
    }
    diagnostic("Sending disconnect device " + device->description());
    if (device->category() != CategoryDevice::APPLE_WATCH) {
        if (!device->discovered().get()) {
            // Out of range: the library has no link to end.
            modifyDevicesToDisconnect([&device](DeviceSet& queue) { queue.remove(*device); });
        } else {
            // The queue entry stays for now: onDeviceDisconnected() needs it to tell a requested
            // end from a lost link, and removes it then.
            m_binding->deviceDeactivate(device->deviceId());
        }
    }
    modifyDevices([&device](DeviceSet& devices) { devices.insert(device); });
}

void DeviceManager::insertDevices(const DeviceSet& toReconnect)
{
    // The state is set for all devices first and then corrected for the watch; in the opposite
    // order this loop would put the watch back to reconnecting.
    for (const auto& device : toReconnect) {
        device->setState(DeviceConnectionState::reconnecting);
    }
    const auto watch =
        std::ranges::find_if(toReconnect, [](const auto& d) { return d->category() == CategoryDevice::APPLE_WATCH; });
    if (watch != toReconnect.end()) {
        (*watch)->setState(DeviceConnectionState::connected);
    }
    modifyDevices([&toReconnect](DeviceSet& devices) { devices.update(toReconnect); });
}

// Support for either setting is enough.
bool DeviceManager::isControllable(std::int32_t deviceId)
{
    return m_binding->deviceSupportsConfig(deviceId, VXCommDeviceFramework::CONFIG_TARGET_POWER) ||
           m_binding->deviceSupportsConfig(deviceId, VXCommDeviceFramework::CONFIG_BASIC_RESISTANCE);
}

} // namespace VexloConnDevice
