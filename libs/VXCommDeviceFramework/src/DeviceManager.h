#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Device.h"
#include "DeviceHelper.h"
#include "DeviceSimulatedParam.h"
#include "IDeviceManager.h"
#include <VXCommDeviceFramework/Clock.h>

namespace VXCommDeviceFramework {

class IVXCommDeviceDelegate;
class SensorManager;
class UserConfig;

/// Registry of every device the library has met. Devices are hidden, never removed, so a handle
/// names one device for the registry's whole life. Two peripherals never share a handle: a
/// peripheral whose derived handle is taken by another peripheral (or is the reserved 8888) gets
/// the next free one. Also holds the known-model table of Bluetooth parameters.
/// Thread contract: any thread; the handle map is guarded by one lock that is never held while a
/// device or the client is called.
class DeviceManager final : public IDeviceManager {
public:
    explicit DeviceManager(std::shared_ptr<Clock> clock);
    ~DeviceManager() override;
    DeviceManager(const DeviceManager&) = delete;
    DeviceManager& operator=(const DeviceManager&) = delete;

    // IDeviceManager
    void addDevice(const std::string& identifier, const std::string& name, int rssi,
                   const std::vector<std::string>& serviceUuids, const std::vector<std::uint8_t>& manufacturerData,
                   std::unique_ptr<INativeBTLEDevice> native) override;
    void addDevice(int networkKey, int radioFrequency, int deviceType, int deviceNumber) override;
    void addDevice(int networkKey, int radioFrequency, const ANTMsg& message) override;
    [[nodiscard]] bool needBtleScanning() const override;
    void setProtocolStack(CommsProtocolId protocol, std::shared_ptr<IProtocol> stack) override;
    void setProtocolStatus(CommsProtocolId protocol, bool enabled) override;

    /// The device with that handle, or null. The device lives as long as the registry.
    [[nodiscard]] Device* findDeviceId(int handle) const;
    /// The device registered for that platform identifier, or null.
    [[nodiscard]] Device* findDeviceId(std::string_view identifier) const;

    /// Category 0 means any; any other value must equal the device's category exactly.
    [[nodiscard]] int countTotal(DeviceCategory category) const;
    [[nodiscard]] int countAvailable(DeviceCategory category) const;
    [[nodiscard]] std::vector<int> discoveredDeviceList(DeviceCategory category) const;
    [[nodiscard]] std::vector<int> connectedDeviceList(DeviceCategory category) const;
    [[nodiscard]] std::size_t size() const;
    /// Every registered device, in ascending handle order.
    [[nodiscard]] std::vector<Device*> devices() const { return allDevices(); }

    void flushDeviceCache();
    void removeDisconnectedDevices();

    void setSensorManager(SensorManager* sensors) { m_helper.setSensorManager(sensors); }
    void setUserConfiguration(UserConfig* config) { m_helper.setUserConfig(config); }
    void setDelegate(IVXCommDeviceDelegate* delegate) { m_helper.setDelegate(delegate); }
    void setSignalQualityMeasurePeriod(int seconds);

    /// Restores one device record of the user preferences: a registered handle is only
    /// activated; otherwise a new record, wanted active and not present, is built and announced
    /// as loaded. Throws the JSON reader's error for a missing or mistyped key, before anything
    /// is registered.
    Device* restoreDevice(const nlohmann::json& record);

    /// Loads a Bluetooth parameters document ("KnownDevices"); on any error logs it, puts the
    /// built-in table back and answers false.
    bool loadBTLEParameters(const std::string& text);
    /// Loads the built-in table.
    void setDefaultBtleParamters();
    /// Copies the last matching known-model entry into the device.
    void setCustomParameters(Device& device);
    [[nodiscard]] std::map<std::string, DeviceSimulatedParam> knownDevices() const;

    [[nodiscard]] DeviceHelper& helper() { return m_helper; }

private:
    [[nodiscard]] std::vector<Device*> devicesLocked() const;
    [[nodiscard]] std::vector<Device*> allDevices() const;
    [[nodiscard]] int nextFreeHandleLocked(int from) const;
    struct AntRecord {
        Device* device = nullptr; ///< null when no handle was free
        bool created = false;
    };
    /// The record of ANT device `deviceNumber`, registered now when the registry has none.
    AntRecord findOrCreateAnt(int networkKey, int radioFrequency, int deviceType, int deviceNumber);
    void clearCustomParameters();
    void applyBtleParameters(const std::string& text);

    DeviceHelper m_helper; // first in, last out: devices use it until they are gone
    mutable std::mutex m_lock;
    std::map<int, std::unique_ptr<Device>> m_devices;
    std::map<std::string, int, std::less<>> m_btleHandles; // lower-cased identifier -> handle
    std::map<int, int> m_antHandles;                       // ANT device number -> handle
    std::set<int> m_reassigned;                            // handles given away from a collision
    mutable std::mutex m_knownMutex;
    std::map<std::string, DeviceSimulatedParam> m_knownDevices;
};

} // namespace VXCommDeviceFramework
