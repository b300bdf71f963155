/*
 * Holds one sensor or trainer: its fixed identity, its published connection state and its latest
 * readings. What a device can do comes from its category, widened for power, cadence and heart
 * rate by a reading that has arrived. State changes go through setState, which takes a reported
 * state, or setConnecting, which picks the state for a new connection attempt; both treat the
 * watch separately because it has no connection to wait for.
 */
#include "VexloConnDevice/Device.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "DebugText.h"
#include <VXCommDeviceFramework/RidingPhysics.h>

namespace VexloConnDevice {

Device::Device(std::string uuid, std::string name, std::int32_t deviceId, CategoryDevice category,
               DeviceConnectionState state)
    : m_uuid(std::move(uuid)), m_name(std::move(name)), m_deviceId(deviceId), m_category(category),
      m_state(m_objectWillChange, state)
{}

// Converts the library's code through CategoryDevice::build, which also needs the device id to
// recognise the watch.
Device::Device(std::string uuid, std::string name, std::int32_t deviceId, LibraryCategory category,
               DeviceConnectionState state)
    : Device(std::move(uuid), std::move(name), deviceId, CategoryDevice::build(deviceId, category.code), state)
{}

Device::Device() : Device("100", "Unknown device", 100, CategoryDevice::UNKNOWN, DeviceConnectionState::unknown) {}

bool Device::connected() const
{
    return m_state.get() == DeviceConnectionState::connected;
}

bool Device::connecting() const
{
    const auto state = m_state.get();
    return state == DeviceConnectionState::connecting || state == DeviceConnectionState::reconnecting;
}

// True for a remembered device that is not connected now, including one being connected again.
bool Device::showForget() const
{
    const auto state = m_state.get();
    return state == DeviceConnectionState::saved || state == DeviceConnectionState::reconnecting;
}

// A reading counts even when the category promises none, so a device listed as UNKNOWN has power
// once it has sent a value.
bool Device::hasPower() const
{
    return m_power.get().has_value() || m_category.hasPower();
}

bool Device::hasCadence() const
{
    return m_cadence.get().has_value() || m_category.hasCadence();
}

bool Device::hasHr() const
{
    return m_heartRate.get().has_value() || m_category.hasHr();
}

bool Device::hasSpeed() const
{
    return m_category.hasSpeed();
}

std::string_view Device::getIcon() const noexcept
{
    switch (m_category.value()) {
    case CategoryDevice::CADENCE:
    case CategoryDevice::SPEED_CADENCE:
        return "cadenceIcon";
    case CategoryDevice::HR:
        return "hrIcon";
    case CategoryDevice::APPLE_WATCH:
        return "icon_AppleWatch";
    // Every category not named above, SPEED and UNKNOWN among them, gets the power icon.
    default:
        return "powerIcon";
    }
}

std::optional<float> Device::calculatedSpeed(float weightKg, float friction, float draft) const
{
    if (!hasPower()) {
        return std::nullopt;
    }
    const auto power = m_power.get();
    // Written as a negated comparison so that NaN is refused along with zero and negative power.
    if (!power || !(*power > 0.0F)) {
        return std::nullopt;
    }
    return VXCommDeviceFramework::calcSpeedFromPower(weightKg, 0.0F, *power, 0.0F, friction, draft);
}

std::string Device::description() const
{
    std::string text = " name: " + m_name;
    text += "\n deviceId: " + std::to_string(m_deviceId);
    text += "\n state: ";
    text += VexloConnDevice::description(m_state.get());
    // A reading that has not arrived is written as -1.0.
    text += "\n power: " + detail::optionalFloatText(m_power.get());
    text += "\n cadence: " + detail::optionalFloatText(m_cadence.get());
    text += "\n hearRate: " + detail::optionalFloatText(m_heartRate.get());
    return text;
}

void Device::setState(DeviceConnectionState state)
{
    switch (state) {
    case DeviceConnectionState::connected:
        // Set before the state, so an observer of the state already finds the device marked as
        // discovered.
        if (!m_discovered.get()) {
            m_discovered = true;
        }
        m_state = DeviceConnectionState::connected;
        return;
    case DeviceConnectionState::connecting:
        // A new attempt clears the mark of the last failed one. The reconnecting case leaves that
        // mark alone.
        if (m_failedConnection.get()) {
            m_failedConnection = false;
        }
        // The watch source has no connection of its own to wait for.
        m_state = m_category == CategoryDevice::APPLE_WATCH ? DeviceConnectionState::connected
                                                            : DeviceConnectionState::connecting;
        return;
    case DeviceConnectionState::reconnecting:
        m_state = m_category == CategoryDevice::APPLE_WATCH ? DeviceConnectionState::connected
                                                            : DeviceConnectionState::reconnecting;
        return;
    default:
        m_state = state;
        return;
    }
}

void Device::setConnecting()
{
    if (m_category == CategoryDevice::APPLE_WATCH) {
        return;
    }
    switch (m_state.get()) {
    case DeviceConnectionState::connecting:
    case DeviceConnectionState::reconnecting:
        return;
    // A device that was saved or connected before is reconnecting; from the remaining states, such
    // as disconnected, the attempt counts as a first one and gives connecting. An attempt already
    // running keeps its state.
    case DeviceConnectionState::saved:
    case DeviceConnectionState::connected:
        m_state = DeviceConnectionState::reconnecting;
        return;
    default:
        m_state = DeviceConnectionState::connecting;
        return;
    }
}

std::expected<std::string, DeviceEncodingError> Device::encode() const
{
    // The ordered variant keeps the keys in the order written here; the plain json type would sort
    // them by name.
    nlohmann::ordered_json json;
    json["id"] = m_uuid;
    json["name"] = m_name;
    json["deviceId"] = m_deviceId;
    json["category"] = m_category.rawValue();
    json["model"] = 0;
    json["manufacturer"] = 0;
    try {
        // dump throws when a string, such as the device name, is not valid UTF-8; the caller gets
        // that as an error value instead of an exception.
        return json.dump();
    } catch (const nlohmann::json::exception& error) {
        return std::unexpected(DeviceEncodingError{error.what()});
    }
}

} // namespace VexloConnDevice
