#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "VexloConnDevice/Device.h"
#include "VexloConnDevice/VexloConnDeviceExport.h"

namespace VexloConnDevice {

/// A set of shared devices, one per `uuid`, kept in insertion order so that "the first" device
/// of a query is always the same one. Inserting a device whose uuid is present puts the given
/// object in the place of the stored one. A value type: copies share the devices, not the set.
/// Thread contract: as Device (main thread).
class VEXLOCONNDEVICE_EXPORT DeviceSet {
public:
    using const_iterator = std::vector<std::shared_ptr<Device>>::const_iterator;

    DeviceSet() = default;
    /// The devices in order; later ones replace earlier ones with the same uuid; nulls are skipped.
    DeviceSet(std::initializer_list<std::shared_ptr<Device>> devices);

    [[nodiscard]] std::size_t size() const noexcept { return m_devices.size(); }
    [[nodiscard]] bool empty() const noexcept { return m_devices.empty(); }
    [[nodiscard]] const_iterator begin() const noexcept { return m_devices.begin(); }
    [[nodiscard]] const_iterator end() const noexcept { return m_devices.end(); }

    /// An element with the same uuid is present.
    [[nodiscard]] bool contains(const Device& device) const noexcept;
    /// The element with that uuid, if any.
    [[nodiscard]] std::shared_ptr<Device> find(std::string_view uuid) const noexcept;
    /// The first element whose `deviceId` is `deviceId`, if any.
    [[nodiscard]] std::shared_ptr<Device> operator[](std::int32_t deviceId) const noexcept;

    /// Insert-or-replace; a null device is ignored.
    void insert(std::shared_ptr<Device> device);
    /// Removes the element with the device's uuid; true when there was one.
    bool remove(const Device& device);
    void removeAll() noexcept
    {
        m_devices.clear();
        m_devices.shrink_to_fit();
    }
    /// Inserts each given device in order, replacing elements with the same uuid.
    void update(const DeviceSet& devices);

    /// First connected device that has power.
    [[nodiscard]] std::shared_ptr<Device> powerConnected() const;
    /// First connected device that has speed (by category).
    [[nodiscard]] std::shared_ptr<Device> speedoMeterConnected() const;
    /// First connected device that has heart rate.
    [[nodiscard]] std::shared_ptr<Device> heartRateConnected() const;
    /// Among the connected cadence sources, the first dedicated cadence sensor, else the first.
    [[nodiscard]] std::shared_ptr<Device> cadenceConnected() const;

    /// Stores a live value into the element with that handle (nothing without one). The set's
    /// membership does not change; the caller republishes the set when it wants observers told.
    void updatePower(float value, std::int32_t deviceId) const;
    void updateCadence(float value, std::int32_t deviceId) const;
    void updateHeartRate(float value, std::int32_t deviceId) const;
    void updateSpeed(float value, std::int32_t deviceId) const;
    void updateBattery(float value, std::int32_t deviceId) const;
    void updateTargetPower(float value, std::int32_t deviceId) const;
    void updateBasicResistance(float value, std::int32_t deviceId) const;
    void updateRSSI(float value, std::int32_t deviceId) const;

    /// Selections by state; new sets in this set's order.
    [[nodiscard]] DeviceSet allConnected() const;
    [[nodiscard]] DeviceSet allReconnecting() const;
    [[nodiscard]] DeviceSet allDisConnected() const;
    [[nodiscard]] DeviceSet allSaved() const;
    /// State `connecting` or `reconnecting`.
    [[nodiscard]] DeviceSet allConnecting() const;

    /// Same uuids, in any order.
    friend bool operator==(const DeviceSet& lhs, const DeviceSet& rhs) noexcept;

private:
    template <class Predicate>
    [[nodiscard]] DeviceSet filtered(Predicate predicate) const;

    std::vector<std::shared_ptr<Device>> m_devices;
};

/// Declared here too: the export attribute cannot stand on a friend declaration.
VEXLOCONNDEVICE_EXPORT bool operator==(const DeviceSet& lhs, const DeviceSet& rhs) noexcept;

} // namespace VexloConnDevice
