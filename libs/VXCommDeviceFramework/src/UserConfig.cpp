/*
 * Stores the configuration items with a flag for each that tells whether it was ever set, and
 * derives the control mode from the last mode item the client chose. A client's change is stored
 * under the lock and then sent to the subscribers from a copy of their list, with the lock
 * released. A device that joins later is brought up to date from the same store, while values
 * reported by a device are only stored.
 */
#include "UserConfig.h"

#include <algorithm>

#include "CommsLog.h"
#include "IDevice.h"

namespace VXCommDeviceFramework {

namespace {
bool inStore(CommsConfigType type)
{
    // Guards the array accesses: the enum arrives from callers and may hold a number outside the
    // store.
    return type >= 0 && type < kConfigItemCount;
}
} // namespace

void UserConfig::init()
{
    setConfigValue(CONFIG_WHEEL_DIAMETER, 0.7F);
    setConfigValue(CONFIG_USER_WEIGHT, 75.0F);
    setConfigValue(CONFIG_BIKE_WEIGHT, 10.0F);
    setConfigValue(CONFIG_WIND_COEFFICIENT, 0.3F);
    setConfigValue(CONFIG_WIND_SPEED, 0.0F);
    setConfigValue(CONFIG_WIND_DRAFTING, 0.0F);
    setConfigValue(CONFIG_SLOPE, 0.0F);
    setConfigValue(CONFIG_TRACK_RESISTANCE, 0.0F);
    setConfigValue(CONFIG_GEAR_RATIO, 1.0F);
    setConfigValue(CONFIG_BASIC_RESISTANCE, 0.0F);
    setConfigValue(CONFIG_REAR_GEAR, 1.0F);
    setConfigValue(CONFIG_FRONT_GEAR, 1.0F);
    // The mode is written last because the calls above change it as a side effect; basic
    // resistance, for example, selects resistance mode. No target power is set here, so the store
    // starts in ERG mode without a target.
    std::lock_guard guard(m_mutex);
    m_mode = CONTROL_MODE_ERG;
}

void UserConfig::setConfigValue(CommsConfigType type, float value)
{
    // The name lookup doubles as the validity check, so it must come before the arrays are
    // indexed.
    const auto name = configTypeName(type);
    if (!name) {
        return;
    }
    logDebug("UserConfig::setConfigValue({}, {})", *name, value);
    std::vector<IDevice*> subscribers;
    {
        std::lock_guard guard(m_mutex);
        m_values[static_cast<std::size_t>(type)] = value;
        m_isSet[static_cast<std::size_t>(type)] = true;
        // The item's mode is in force before a subscriber sends the item: a trainer that resends
        // the mode in force after it (granted control meanwhile) sends this mode, never the one
        // the item ends.
        if (type <= CONFIG_TRACK_RESISTANCE) {
            m_mode = type == CONFIG_TARGET_POWER       ? CONTROL_MODE_ERG
                     : type == CONFIG_BASIC_RESISTANCE ? CONTROL_MODE_RESISTANCE
                                                       : CONTROL_MODE_SIMULATION;
        }
        // Sending from a copy lets a device subscribe, unsubscribe or read the store inside
        // `updatedConfig` without deadlock and without disturbing the loop.
        subscribers = m_subscribers;
    }
    for (auto* device : subscribers) {
        device->updatedConfig(type, value);
    }
}

float UserConfig::getConfigValue(CommsConfigType type) const
{
    // Out-of-range and unset items both fall through to the warning; an item without a name is
    // logged by its number.
    if (inStore(type)) {
        std::lock_guard guard(m_mutex);
        if (m_isSet[static_cast<std::size_t>(type)]) {
            return m_values[static_cast<std::size_t>(type)];
        }
    }
    logWarning("Config value {} NOT set", configTypeName(type).value_or(std::to_string(type)));
    return 0.0F;
}

bool UserConfig::isConfigSet(CommsConfigType type) const
{
    if (!inStore(type)) {
        return false;
    }
    std::lock_guard guard(m_mutex);
    return m_isSet[static_cast<std::size_t>(type)];
}

void UserConfig::deviceRxConfigValue(CommsConfigType type, float value)
{
    if (!inStore(type)) {
        return;
    }
    std::lock_guard guard(m_mutex);
    m_values[static_cast<std::size_t>(type)] = value;
    m_isSet[static_cast<std::size_t>(type)] = true;
}

ControlMode UserConfig::mode() const
{
    std::lock_guard guard(m_mutex);
    return m_mode;
}

// Returns the set items in the caller's order and skips the unset ones, so the result may be
// empty. The caller must hold the lock, and each index must be below the item count because it is
// not checked here.
std::vector<UserConfig::Item> UserConfig::setItemsLocked(std::initializer_list<int> order) const
{
    std::vector<Item> items;
    for (int index : order) {
        if (m_isSet[static_cast<std::size_t>(index)]) {
            items.emplace_back(static_cast<CommsConfigType>(index), m_values[static_cast<std::size_t>(index)]);
        }
    }
    return items;
}

std::vector<UserConfig::Item> UserConfig::modeItemsLocked() const
{
    // ERG or resistance mode counts only once its own item is set. Right after `init` the mode is
    // ERG but no target power exists, so the last line returns the set simulation items instead.
    if (m_mode == CONTROL_MODE_ERG && m_isSet[CONFIG_TARGET_POWER]) {
        return setItemsLocked({0});
    }
    if (m_mode == CONTROL_MODE_RESISTANCE && m_isSet[CONFIG_BASIC_RESISTANCE]) {
        return setItemsLocked({1});
    }
    return setItemsLocked({2, 4, 3, 6, 5});
}

std::vector<UserConfig::Item> UserConfig::modeSettings() const
{
    std::lock_guard guard(m_mutex);
    return modeItemsLocked();
}

void UserConfig::subscribeConfigUpdates(IDevice* device)
{
    if (device == nullptr) {
        return;
    }
    logTraceHere("Device {} subscribing to config notifications", device->getId());
    std::vector<Item> items;
    {
        std::lock_guard guard(m_mutex);
        // A second subscription changes nothing and sends nothing, so a device gets each change
        // once.
        if (std::ranges::find(m_subscribers, device) != m_subscribers.end()) {
            logWarning("this Duplicated device!");
            return;
        }
        // Joining the list and copying the items happen under one lock, so a value stored by
        // another thread is either in this copy or sent to the device as a change.
        m_subscribers.push_back(device);
        // The rider's settings first, then only the control mode in force, so a trainer that
        // connects after a target was chosen ends in that mode (in item order a stored basic
        // resistance or slope would follow the target power and switch the trainer out of ERG).
        items = setItemsLocked({7, 8, 9, 10, 11, 12, 13, 14});
        const auto modeItems = modeItemsLocked();
        items.insert(items.end(), modeItems.begin(), modeItems.end());
    }
    for (const auto& [type, value] : items) {
        device->updatedConfig(type, value);
    }
}

void UserConfig::unsubscribeConfigUpdates(IDevice* device)
{
    if (device == nullptr) {
        return;
    }
    logTraceHere("Device {} UNsubscribing from config notifications", device->getId());
    std::lock_guard guard(m_mutex);
    std::erase(m_subscribers, device);
}

void UserConfig::updateValues()
{
    std::vector<IDevice*> subscribers;
    std::vector<Item> items;
    {
        std::lock_guard guard(m_mutex);
        subscribers = m_subscribers;
        // Only items 7 to 10 precede the mode items here, while a new subscriber gets 7 to 14.
        items = setItemsLocked({7, 8, 9, 10});
        const auto modeItems = modeItemsLocked();
        items.insert(items.end(), modeItems.begin(), modeItems.end());
    }
    logTraceHere("UserConfig::updateValues(), size={}", subscribers.size());
    for (auto* device : subscribers) {
        for (const auto& [type, value] : items) {
            device->updatedConfig(type, value);
        }
    }
}

std::optional<std::string> UserConfig::configTypeName(CommsConfigType type)
{
    // The namespace qualifier selects the free function; without it this member would call itself
    // endlessly.
    return VXCommDeviceFramework::configTypeName(type);
}

} // namespace VXCommDeviceFramework
