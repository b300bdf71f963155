#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "VexloConnDevice/CategoryDevice.h"
#include "VexloConnDevice/DeviceConnectionState.h"
#include "VexloConnDevice/VexloConnDeviceExport.h"
#include <Reactive/ObservableObjectPublisher.h>
#include <Reactive/Published.h>

namespace VexloConnDevice {

/// Why a device could not be written as JSON.
struct VEXLOCONNDEVICE_EXPORT DeviceEncodingError {
    std::string message;
};

/// The device library's DeviceCategory code (bits: 1 trainer, 2 power meter, 4 speed, ...).
struct VEXLOCONNDEVICE_EXPORT LibraryCategory {
    std::uint32_t code = 0;
};

/// One trainer or sensor as the application sees it: identity, connection state and the last
/// live values. A shared object (hold it in a std::shared_ptr): the manager's sets and the
/// application refer to the same device. Its identity is `uuid` alone (equality and hash).
/// Every published property announces on objectWillChange(), then publishes, then stores.
/// Live values are optional: a sensor that has not reported has none, never 0.
/// Thread contract: main thread only (the manager changes devices only on the main queue);
/// publishers deliver on the writing thread.
class VEXLOCONNDEVICE_EXPORT Device {
public:
    /// A device with the given identity; no live values, both flags false, `state` as given.
    Device(std::string uuid, std::string name, std::int32_t deviceId, CategoryDevice category,
           DeviceConnectionState state);

    /// A device the library reports: its category is `CategoryDevice::build(deviceId, code)`.
    Device(std::string uuid, std::string name, std::int32_t deviceId, LibraryCategory category,
           DeviceConnectionState state);

    /// The placeholder: uuid "100", name "Unknown device", deviceId 100, UNKNOWN, `unknown`.
    Device();

    Device(Device&&) = delete;
    Device& operator=(Device&&) = delete;
    ~Device() = default;

    /// The library's global identifier; the identity of the object, so it never changes.
    [[nodiscard]] const std::string& uuid() const noexcept { return m_uuid; }
    [[nodiscard]] const std::string& name() const noexcept { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    /// The library's handle of the device, passed to every binding call about it.
    [[nodiscard]] std::int32_t deviceId() const noexcept { return m_deviceId; }
    void setDeviceId(std::int32_t deviceId) noexcept { m_deviceId = deviceId; }
    [[nodiscard]] CategoryDevice category() const noexcept { return m_category; }
    void setCategory(CategoryDevice category) noexcept { m_category = category; }

    /// Read-only outside: it changes through setState() and setConnecting().
    [[nodiscard]] const Reactive::Published<DeviceConnectionState>& state() const noexcept { return m_state; }

    // Live values, in the library's units: W, rpm, bpm, the library's speed, percent, W, level, dBm.
    [[nodiscard]] Reactive::Published<std::optional<float>>& power() noexcept { return m_power; }
    [[nodiscard]] const Reactive::Published<std::optional<float>>& power() const noexcept { return m_power; }
    [[nodiscard]] Reactive::Published<std::optional<float>>& cadence() noexcept { return m_cadence; }
    [[nodiscard]] const Reactive::Published<std::optional<float>>& cadence() const noexcept { return m_cadence; }
    [[nodiscard]] Reactive::Published<std::optional<float>>& heartRate() noexcept { return m_heartRate; }
    [[nodiscard]] const Reactive::Published<std::optional<float>>& heartRate() const noexcept { return m_heartRate; }
    [[nodiscard]] Reactive::Published<std::optional<float>>& speed() noexcept { return m_speed; }
    [[nodiscard]] const Reactive::Published<std::optional<float>>& speed() const noexcept { return m_speed; }
    [[nodiscard]] Reactive::Published<std::optional<float>>& battery() noexcept { return m_battery; }
    [[nodiscard]] const Reactive::Published<std::optional<float>>& battery() const noexcept { return m_battery; }
    /// Target power the trainer reported back.
    [[nodiscard]] Reactive::Published<std::optional<float>>& targetPower() noexcept { return m_targetPower; }
    [[nodiscard]] const Reactive::Published<std::optional<float>>& targetPower() const noexcept
    {
        return m_targetPower;
    }
    /// Basic resistance the trainer reported back.
    [[nodiscard]] Reactive::Published<std::optional<float>>& basicResistance() noexcept { return m_basicResistance; }
    [[nodiscard]] const Reactive::Published<std::optional<float>>& basicResistance() const noexcept
    {
        return m_basicResistance;
    }
    [[nodiscard]] Reactive::Published<std::optional<float>>& RSSI() noexcept { return m_rssi; }
    [[nodiscard]] const Reactive::Published<std::optional<float>>& RSSI() const noexcept { return m_rssi; }

    /// The last connection attempt failed; cleared when a new one starts.
    [[nodiscard]] Reactive::Published<bool>& failedConnection() noexcept { return m_failedConnection; }
    [[nodiscard]] const Reactive::Published<bool>& failedConnection() const noexcept { return m_failedConnection; }
    /// In range: set when discovered or connected, cleared when the link is lost.
    [[nodiscard]] Reactive::Published<bool>& discovered() noexcept { return m_discovered; }
    [[nodiscard]] const Reactive::Published<bool>& discovered() const noexcept { return m_discovered; }

    /// Fires before any published property of this device changes.
    [[nodiscard]] const Reactive::ObservableObjectPublisher& objectWillChange() const noexcept
    {
        return m_objectWillChange;
    }

    /// `state` is `connected`.
    [[nodiscard]] bool connected() const;
    /// `state` is `connecting` or `reconnecting`.
    [[nodiscard]] bool connecting() const;
    /// `state` is `saved` or `reconnecting`.
    [[nodiscard]] bool showForget() const;

    /// A power value was reported, or the category gives power.
    [[nodiscard]] bool hasPower() const;
    /// A cadence value was reported, or the category gives cadence.
    [[nodiscard]] bool hasCadence() const;
    /// A heart rate was reported, or the category gives heart rate.
    [[nodiscard]] bool hasHr() const;
    /// The category alone: a reported speed does not count.
    [[nodiscard]] bool hasSpeed() const;

    /// Icon image name: "cadenceIcon", "hrIcon", "icon_AppleWatch" or "powerIcon".
    [[nodiscard]] std::string_view getIcon() const noexcept;

    /// Road speed in m/s at which `power` balances rolling and air resistance on the flat, for
    /// `weightKg` (rider and bike), rolling coefficient `friction` and air factor `draft` (1:
    /// riding alone); 0 for very low power. None without power or with power <= 0.
    [[nodiscard]] std::optional<float> calculatedSpeed(float weightKg, float friction, float draft) const;

    /// Labelled lines: " name: ", "\n deviceId: ", "\n state: ", "\n power: ", "\n cadence: ",
    /// "\n hearRate: "; a missing value prints as -1.0.
    [[nodiscard]] std::string description() const;

    /// Moves to `state` with its rules: `connected` also sets `discovered`; `connecting` clears
    /// `failedConnection`; a watch source goes to `connected` instead of `connecting` or
    /// `reconnecting`. Publishes once per call, equal values too.
    void setState(DeviceConnectionState state);

    /// Start of a connection attempt: `saved`/`connected` give `reconnecting`; `connecting` and
    /// `reconnecting` stay; others give `connecting`. A watch source is left alone. Flags untouched.
    void setConnecting();

    /// The JSON record: "id", "name", "deviceId", "category" (raw value), "model" 0 and
    /// "manufacturer" 0, compact. Fails only when a text is not valid UTF-8.
    [[nodiscard]] std::expected<std::string, DeviceEncodingError> encode() const;

    friend bool operator==(const Device& lhs, const Device& rhs) noexcept { return lhs.m_uuid == rhs.m_uuid; }

private:
    Reactive::ObservableObjectPublisher m_objectWillChange;
    const std::string m_uuid;
    std::string m_name;
    std::int32_t m_deviceId;
    CategoryDevice m_category;
    Reactive::Published<DeviceConnectionState> m_state;
    Reactive::Published<std::optional<float>> m_power{m_objectWillChange, std::nullopt};
    Reactive::Published<std::optional<float>> m_cadence{m_objectWillChange, std::nullopt};
    Reactive::Published<std::optional<float>> m_heartRate{m_objectWillChange, std::nullopt};
    Reactive::Published<std::optional<float>> m_speed{m_objectWillChange, std::nullopt};
    Reactive::Published<std::optional<float>> m_battery{m_objectWillChange, std::nullopt};
    Reactive::Published<std::optional<float>> m_targetPower{m_objectWillChange, std::nullopt};
    Reactive::Published<std::optional<float>> m_basicResistance{m_objectWillChange, std::nullopt};
    Reactive::Published<std::optional<float>> m_rssi{m_objectWillChange, std::nullopt};
    Reactive::Published<bool> m_failedConnection{m_objectWillChange, false};
    Reactive::Published<bool> m_discovered{m_objectWillChange, false};
};

} // namespace VexloConnDevice

template <>
struct VEXLOCONNDEVICE_EXPORT std::hash<VexloConnDevice::Device> {
    std::size_t operator()(const VexloConnDevice::Device& device) const noexcept
    {
        return std::hash<std::string>{}(device.uuid());
    }
};
