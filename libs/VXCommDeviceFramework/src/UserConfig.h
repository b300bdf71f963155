#pragma once

#include <array>
#include <mutex>
#include <utility>
#include <vector>

#include <VXCommDeviceFramework/CommsTypes.h>

namespace VXCommDeviceFramework {

class IDevice;

/// The configuration items the client sets (target power, resistance, simulation parameters,
/// weights, wheel, gears), the control mode they imply, and the controllable devices that
/// receive every change.
/// Thread contract: any thread; one lock guards values, flags, mode and subscribers, and is
/// released while a subscriber's `updatedConfig` runs (it may read the store).
class UserConfig {
public:
    using Item = std::pair<CommsConfigType, float>;

    UserConfig() = default;
    UserConfig(const UserConfig&) = delete;
    UserConfig& operator=(const UserConfig&) = delete;

    /// Sets the defaults (wheel 0.7 m, rider 75 kg, bike 10 kg, ...) and enters ERG mode.
    void init();
    /// Stores, logs and sends the item to every subscriber; items 0 to 6 choose the mode.
    /// Items without a display name (13, 14, out of range) are rejected silently.
    void setConfigValue(CommsConfigType type, float value);
    /// The value when set; otherwise 0 with a warning.
    [[nodiscard]] float getConfigValue(CommsConfigType type) const;
    [[nodiscard]] bool isConfigSet(CommsConfigType type) const;
    /// Stores a value a device changed itself: no log, no subscriber, no mode change.
    void deviceRxConfigValue(CommsConfigType type, float value);
    [[nodiscard]] ControlMode mode() const;
    /// Adds the device (once) and sends it the rider settings that are set, then the items of the
    /// control mode in force (as `updateValues` does).
    void subscribeConfigUpdates(IDevice* device);
    void unsubscribeConfigUpdates(IDevice* device);
    /// Sends every subscriber the items its mode needs.
    void updateValues();
    /// The items of the control mode in force, in the order they are sent (what a trainer that
    /// has just become able to take them needs).
    [[nodiscard]] std::vector<Item> modeSettings() const;
    [[nodiscard]] static std::optional<std::string> configTypeName(CommsConfigType type);

private:
    [[nodiscard]] std::vector<Item> setItemsLocked(std::initializer_list<int> order) const;
    /// The items of the control mode in force, in the order they are sent (lock held).
    [[nodiscard]] std::vector<Item> modeItemsLocked() const;

    mutable std::mutex m_mutex;
    std::array<float, kConfigItemCount> m_values{};
    std::array<bool, kConfigItemCount> m_isSet{};
    std::vector<IDevice*> m_subscribers;
    ControlMode m_mode = CONTROL_MODE_SIMULATION;
};

} // namespace VXCommDeviceFramework
