#pragma once

#include "DeviceSimulatedParam.h"
#include "IDevice.h"
#include "SignalQuality.h"
#include "SignalQualityDelegate.h"

#include <VXCommDeviceFramework/Clock.h>
#include <VXCommDeviceFramework/CommsTypes.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace VXCommDeviceFramework {

class DeviceHelper;
class INativeBTLEDevice;
class Sensor;

/// Bluetooth LE link state of a device.
enum BtleConnectionStatus : std::int32_t {
    BTLE_STATUS_DISCONNECTED = 0,
    BTLE_STATUS_CONNECTED = 1,         ///< link up, services being read
    BTLE_STATUS_SERVICES_GATHERED = 2, ///< notifications being enabled
    BTLE_STATUS_READY = 3,
};

/// The library's record of one physical device, reached over Bluetooth LE, ANT or both: identity,
/// presence, activation, naming, value streams and link quality. Owned by the device registry for
/// the registry's whole life; hidden, never removed.
/// Thread contract: any library thread; scalar state is atomic, texts and tables are guarded by
/// one lock, and events go to the client without any lock held.
class Device final : public IDevice, public SignalQualityDelegate {
public:
    /// A Bluetooth LE device named `handle` (normally derived from `btleId`).
    Device(std::string btleId, int handle, std::unique_ptr<INativeBTLEDevice> native, DeviceHelper& helper);
    /// An ANT device; `handle` is normally the device number.
    Device(int deviceType, int deviceNumber, int network, int radioFrequency, int handle, DeviceHelper& helper);
    ~Device() override;
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // IDevice
    [[nodiscard]] int getHandler() const override { return m_id; }
    [[nodiscard]] std::string getId() const override;
    void addService(const std::string& service) override;
    void addServiceCharacteristic(std::string service, std::string characteristic, std::uint8_t properties) override;
    void deviceEvent(NativeDeviceEvents event, int value) override;
    void updatedConfig(CommsConfigType type, float value) override;
    [[nodiscard]] int manufacturer() const override { return m_manufacturer.load(); }
    [[nodiscard]] int modelNumber() const override { return m_modelNumber.load(); }

    // SignalQualityDelegate: the link quality becomes a value of its own.
    void setSignalQuality(float percentage) override;

    /// Gives a known record its Bluetooth LE side (it keeps its handle).
    void initBtleDevice(std::string btleId, std::unique_ptr<INativeBTLEDevice> native);
    /// Gives a known record its ANT side.
    void initAntDevice(int deviceType, int deviceNumber, int network, int radioFrequency);
    void setBtleNativeDevice(std::unique_ptr<INativeBTLEDevice> native);

    [[nodiscard]] bool hasProtocol(CommsProtocolId protocol) const;
    void addProtocol(CommsProtocolId protocol);
    [[nodiscard]] std::string getBtleId() const;
    [[nodiscard]] std::string getBtleName() const;
    /// The name shown to the client: the known model's display name, else the stored name, else the
    /// advertised one.
    [[nodiscard]] std::string getName() const;
    /// Keeps the first non-empty advertised name.
    void setName(const std::string& name);
    [[nodiscard]] std::string getManufacturerName() const;
    [[nodiscard]] std::string getFirmwareVersion() const;
    void setFirmwareVersion(std::string version);
    [[nodiscard]] std::string getSerialNumber() const;
    void setSerialNumber(std::string serial);

    [[nodiscard]] DeviceCategory getCategory() const { return m_category.load(); }
    void updateCategory(DeviceCategory category);
    void updateManufacturer(int manufacturer, int model);
    [[nodiscard]] int getLocation() const { return m_location.load(); }
    [[nodiscard]] int getOperationMode() const { return m_operationMode.load(); }
    [[nodiscard]] bool getOptoError() const { return m_optoError.load(); }
    [[nodiscard]] int gearsNumber() const { return m_gearsNumber.load(); }
    void setGearsNumber(int gears) { m_gearsNumber.store(gears); }

    void setRssi(int rssi) { m_rssi.store(rssi); }
    [[nodiscard]] int getSignalStrength() const { return m_rssi.load(); }
    /// The ANT meter's percentage when above 0, else the Bluetooth LE one.
    [[nodiscard]] float getSignalQuality() const;
    void setSignalQualityMeasurePeriod(int seconds);
    /// Counts one received packet of `protocol` and refreshes the time of the last message.
    void registerMessage(CommsProtocolId protocol);
    /// More than 15 s since the last message or advertisement.
    [[nodiscard]] bool incomingMsgTimeout() const;

    void allServicesAdded();
    void setAdvertisingData(const std::vector<std::uint8_t>& data);
    [[nodiscard]] std::vector<std::string> services() const;

    /// Reports the device to the client: DEVICE_EVENT_LOADED (stays hidden) when `loaded`, else it
    /// becomes present with DEVICE_EVENT_DISCOVERED. Nothing when already present.
    void showPresence(bool loaded);
    /// Stops being present, is deactivated and drops its native peripheral object.
    void hidePresence();
    [[nodiscard]] bool isPresent() const { return m_present.load(); }
    /// DEVICE_EVENT_UPDATED while present.
    void notifyUser();

    /// The client wants the device connected (true) or not.
    void activate(bool active);
    [[nodiscard]] bool isActive() const { return m_active.load(); }
    /// Connected: Bluetooth LE ready, living on advertisements, or an ANT channel open.
    [[nodiscard]] bool isAvailable() const;
    void setBtleStatus(BtleConnectionStatus status);
    [[nodiscard]] BtleConnectionStatus btleStatus() const { return m_btleState.load(); }
    void setAntConnectedProfiles(int count) { m_antConnectedProfiles.store(count); }
    void setAdvertising(bool advertising) { m_advertising.store(advertising); }
    [[nodiscard]] bool isAdvertising() const { return m_advertising.load(); }
    [[nodiscard]] bool needBtleScanning() const { return m_advertising.load() && m_active.load(); }
    void setProtocolStatus(CommsProtocolId protocol, bool enabled);

    void addDevicetoUserPreferences() { m_exportable.store(true); }
    void removeDeviceFromUserPreferences() { m_exportable.store(false); }
    [[nodiscard]] bool isExportable() const { return m_exportable.load(); }

    /// Whether a controllable profile accepts the item (13, 14: firmware-update services).
    [[nodiscard]] bool supportsConfig(int config) const;
    void updateCapabilities(CommsConfigType config, bool supported);
    [[nodiscard]] bool hasSensor(CommsSensorType type) const;
    /// Hands one value to the device's stream of that type (created on the first value).
    void setSensorValue(CommsSensorType type, float value);

    void setCustomParameters(const DeviceSimulatedParam& parameters);
    [[nodiscard]] DeviceSimulatedParam customParameters() const;

    /// No Bluetooth LE message is handled any more; the registry then waits for `referenceCounter` 0.
    void killConnections() { m_connectionsKilled.store(true); }
    [[nodiscard]] int referenceCounter() const { return m_referenceCounter.load(); }

private:
    void processEventQ();

    DeviceHelper& m_helper;
    const int m_id;
    mutable std::mutex m_mutex; // texts, tables, queued events
    // Every use and replacement of the native object; recursive and separate from m_mutex, as the
    // native layer may report back into this device from inside a call.
    mutable std::recursive_mutex m_btleMutex;
    std::string m_name;
    std::string m_btleName;
    std::string m_btleId;
    std::string m_manufacturerName;
    std::string m_firmwareVersion;
    std::string m_serialNumber;
    std::set<CommsProtocolId> m_protocols;
    std::vector<std::string> m_services;
    std::vector<std::uint8_t> m_advertisingData;
    std::map<CommsSensorType, Sensor*> m_sensors;
    std::array<bool, kConfigItemCount> m_capabilities;
    DeviceSimulatedParam m_customParameters;
    std::unique_ptr<INativeBTLEDevice> m_nativeDevice;
    std::vector<std::pair<NativeDeviceEvents, int>> m_eventQueue;
    Clock::time_point m_lastMsgTime = Clock::time_point::min();

    std::atomic<int> m_manufacturer{0};
    std::atomic<int> m_modelNumber{0};
    std::atomic<DeviceCategory> m_category{CATEGORY_NONE};
    std::atomic<int> m_location{0};
    std::atomic<int> m_operationMode{0};
    std::atomic<bool> m_optoError{false};
    std::atomic<int> m_gearsNumber{0};
    std::atomic<int> m_rssi{0};
    std::atomic<bool> m_present{false};
    std::atomic<bool> m_active{false};
    std::atomic<bool> m_exportable{false};
    std::atomic<bool> m_advertising{false};
    std::atomic<bool> m_connectionsKilled{false};
    std::atomic<int> m_referenceCounter{0};
    std::atomic<BtleConnectionStatus> m_btleState{BTLE_STATUS_DISCONNECTED};
    std::atomic<int> m_antConnectedProfiles{0};
    std::atomic<bool> m_connectedReported{false};
    std::atomic<int> m_antNetwork{-1};
    std::atomic<int> m_radioFrequency{0};
    SignalQuality m_btleQuality;
    SignalQuality m_antQuality;
};

} // namespace VXCommDeviceFramework
