/*
 * Keeps shared pointers to devices in a list and answers lookups by uuid, by handle, by state and
 * by what a device measures. Insertion replaces an equal device in place, so the order is that of
 * first insertion, and the first-match lookups depend on it. Filtered sets hold the same Device
 * objects as their source, so a value stored through one set is seen through the others.
 */
#include "VexloConnDevice/DeviceSet.h"

#include <algorithm>
#include <utility>

namespace VexloConnDevice {

namespace {

using Store = Reactive::Published<std::optional<float>>& (Device::*)();

// `property` is the Device accessor for the value to write, which lets one function serve all the
// update methods. A null device, the result of looking up an unlisted handle, makes the call do
// nothing.
void storeInto(const std::shared_ptr<Device>& device, Store property, float value)
{
    if (device) {
        ((*device).*property)() = value;
    }
}

} // namespace

// Goes through insert(), so null pointers are skipped and of several equal devices the last one
// stays, in the place of the first.
DeviceSet::DeviceSet(std::initializer_list<std::shared_ptr<Device>> devices)
{
    for (const auto& device : devices) {
        insert(device);
    }
}

// Matches by uuid, whereas insert() and remove() use the equality of Device.
bool DeviceSet::contains(const Device& device) const noexcept
{
    return find(device.uuid()) != nullptr;
}

std::shared_ptr<Device> DeviceSet::find(std::string_view uuid) const noexcept
{
    const auto it = std::ranges::find_if(m_devices, [uuid](const auto& device) { return device->uuid() == uuid; });
    return it == m_devices.end() ? nullptr : *it;
}

// Gives the first device with this handle, or null when there is none.
std::shared_ptr<Device> DeviceSet::operator[](std::int32_t deviceId) const noexcept
{
    const auto it =
        std::ranges::find_if(m_devices, [deviceId](const auto& device) { return device->deviceId() == deviceId; });
    return it == m_devices.end() ? nullptr : *it;
}

void DeviceSet::insert(std::shared_ptr<Device> device)
{
    // Keeps null out of the list; the lookups and filters dereference the stored pointers without
    // a check.
    if (!device) {
        return;
    }
    // Replacing in place keeps the position: inserting a new A into {A, B} gives {new A, B}, not
    // {B, new A}.
    const auto it = std::ranges::find_if(m_devices, [&](const auto& stored) { return *stored == *device; });
    if (it != m_devices.end()) {
        *it = std::move(device);
    } else {
        m_devices.push_back(std::move(device));
    }
}

bool DeviceSet::remove(const Device& device)
{
    return std::erase_if(m_devices, [&](const auto& stored) { return *stored == device; }) > 0;
}

// Merges the sets; where both hold an equal device, the one from the argument replaces the stored
// one.
void DeviceSet::update(const DeviceSet& devices)
{
    for (const auto& device : devices) {
        insert(device);
    }
}

std::shared_ptr<Device> DeviceSet::powerConnected() const
{
    const auto it = std::ranges::find_if(m_devices, [](const auto& d) { return d->connected() && d->hasPower(); });
    return it == m_devices.end() ? nullptr : *it;
}

std::shared_ptr<Device> DeviceSet::speedoMeterConnected() const
{
    const auto it = std::ranges::find_if(m_devices, [](const auto& d) { return d->connected() && d->hasSpeed(); });
    return it == m_devices.end() ? nullptr : *it;
}

std::shared_ptr<Device> DeviceSet::heartRateConnected() const
{
    const auto it = std::ranges::find_if(m_devices, [](const auto& d) { return d->connected() && d->hasHr(); });
    return it == m_devices.end() ? nullptr : *it;
}

// Prefers a connected cadenceOnly() device wherever it stands in the list. If a power device with
// cadence comes first and a cadence sensor second, the sensor is returned; without the sensor, the
// power device is.
std::shared_ptr<Device> DeviceSet::cadenceConnected() const
{
    std::shared_ptr<Device> first;
    for (const auto& device : m_devices) {
        if (!device->connected() || !device->hasCadence()) {
            continue;
        }
        if (device->category().cadenceOnly()) {
            return device;
        }
        if (!first) {
            first = device;
        }
    }
    return first;
}

// Const because the set itself does not change, only the device it points to; the same holds for
// the other update methods.
void DeviceSet::updatePower(float value, std::int32_t deviceId) const
{
    storeInto((*this)[deviceId], &Device::power, value);
}

void DeviceSet::updateCadence(float value, std::int32_t deviceId) const
{
    storeInto((*this)[deviceId], &Device::cadence, value);
}

void DeviceSet::updateHeartRate(float value, std::int32_t deviceId) const
{
    storeInto((*this)[deviceId], &Device::heartRate, value);
}

void DeviceSet::updateSpeed(float value, std::int32_t deviceId) const
{
    storeInto((*this)[deviceId], &Device::speed, value);
}

void DeviceSet::updateBattery(float value, std::int32_t deviceId) const
{
    storeInto((*this)[deviceId], &Device::battery, value);
}

void DeviceSet::updateTargetPower(float value, std::int32_t deviceId) const
{
    storeInto((*this)[deviceId], &Device::targetPower, value);
}

void DeviceSet::updateBasicResistance(float value, std::int32_t deviceId) const
{
    storeInto((*this)[deviceId], &Device::basicResistance, value);
}

void DeviceSet::updateRSSI(float value, std::int32_t deviceId) const
{
    storeInto((*this)[deviceId], &Device::RSSI, value);
}

// Appends directly instead of calling insert(), since devices taken from a list without equal
// entries need no new search. The source order is kept.
template <class Predicate>
DeviceSet DeviceSet::filtered(Predicate predicate) const
{
    DeviceSet result;
    for (const auto& device : m_devices) {
        if (predicate(*device)) {
            result.m_devices.push_back(device);
        }
    }
    return result;
}

DeviceSet DeviceSet::allConnected() const
{
    return filtered([](const Device& d) { return d.connected(); });
}

DeviceSet DeviceSet::allReconnecting() const
{
    return filtered([](const Device& d) { return d.state().get() == DeviceConnectionState::reconnecting; });
}

DeviceSet DeviceSet::allDisConnected() const
{
    return filtered([](const Device& d) { return d.state().get() == DeviceConnectionState::disconnected; });
}

DeviceSet DeviceSet::allSaved() const
{
    return filtered([](const Device& d) { return d.state().get() == DeviceConnectionState::saved; });
}

DeviceSet DeviceSet::allConnecting() const
{
    return filtered([](const Device& d) { return d.connecting(); });
}

// Compares membership by uuid and ignores order, so {A, B} equals {B, A}. States and values do not
// count: two sets stay equal when a device in one of them has merely connected. Checking one
// direction is enough because the sizes match and a set does not hold a device twice.
bool operator==(const DeviceSet& lhs, const DeviceSet& rhs) noexcept
{
    return lhs.size() == rhs.size() &&
           std::ranges::all_of(lhs.m_devices, [&rhs](const auto& device) { return rhs.contains(*device); });
}

} // namespace VexloConnDevice
