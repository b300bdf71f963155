#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <VXCommDeviceFramework/CommsTypes.h>
#include <VXCommDeviceFramework/ILoggerDelegate.h>
#include <VXCommDeviceFramework/IVXCommDeviceDelegate.h>
#include <VXCommDeviceFramework/VXCommDeviceFrameworkExport.h>
#include <VXCommDeviceFramework/VXCommDeviceOptions.h>

namespace VXCommDeviceFramework {

/// The device library: finds trainers and sensors, reports their events and values, steers
/// trainers. Owns the event hub, sensor registry, device registry, protocol manager and
/// configuration store, and runs a worker that gives every protocol stack a turn each period.
/// Operations that take a handle answer a neutral value for an unknown handle ("" , -1, 0,
/// false, -1.0) and commands then do nothing; nothing throws across this interface except the
/// constructor ("thread constructor failed").
/// Thread contract: every operation may be called from any thread; events reach the delegate and
/// callbacks synchronously on the library thread that raised them.
class VXCOMMDEVICEFRAMEWORK_EXPORT VXCommDevice {
public:
    using ProtocolEventCallback = void (*)(CommsProtocolEvents, CommsProtocolId);
    using DeviceEventCallback = void (*)(CommsDeviceEvents, int handle, const char* name, const char* globalId,
                                         DeviceCategory);
    using NewValueCallback = void (*)(CommsSensorType, float value, int handle);
    using LogCallback = void (*)(int level, const char* text);

    explicit VXCommDevice(VXCommDeviceOptions options = {});
    ~VXCommDevice();
    VXCommDevice(const VXCommDevice&) = delete;
    VXCommDevice& operator=(const VXCommDevice&) = delete;

    // Protocols and scanning
    void addProtocol(CommsProtocolId protocol);
    void removeProtocol(CommsProtocolId protocol);
    [[nodiscard]] bool hasProtocol(CommsProtocolId protocol) const;
    /// The stack's adapter is usable (false for a protocol not added).
    [[nodiscard]] bool isProtocolAvailable(CommsProtocolId protocol) const;
    /// The stack is enabled (false for a protocol not added).
    [[nodiscard]] bool isProtocolEnabled(CommsProtocolId protocol) const;
    void enableProtocol(CommsProtocolId protocol);
    void disableProtocol(CommsProtocolId protocol);
    void startScan();
    void stopScan();
    [[nodiscard]] bool isScanning() const;
    /// Milliseconds after which the next scan stops by itself; 0 or less: never.
    void setScanningTimeout(int milliseconds);
    [[nodiscard]] CommsScanErrorCodes scanError(CommsProtocolId protocol) const;

    // Devices (category 0 means any)
    [[nodiscard]] int deviceCountTotal(DeviceCategory category) const;
    [[nodiscard]] int deviceCountAvailable(DeviceCategory category) const;
    [[nodiscard]] std::vector<int> discoveredDeviceList(DeviceCategory category) const;
    [[nodiscard]] std::vector<int> connectedDeviceList(DeviceCategory category) const;
    [[nodiscard]] std::string getDevId(int handle) const;
    [[nodiscard]] std::string getDevName(int handle) const;
    [[nodiscard]] std::string getDevBtleName(int handle) const;
    [[nodiscard]] std::string getDevBtleId(int handle) const;
    [[nodiscard]] std::string getDevManufacturerName(int handle) const;
    [[nodiscard]] int getDeviceManufacturer(int handle) const;
    [[nodiscard]] int getDeviceModel(int handle) const;
    [[nodiscard]] DeviceCategory getDeviceCategory(int handle) const;
    /// dBm.
    [[nodiscard]] int getDeviceSignalStrength(int handle) const;
    [[nodiscard]] bool deviceHasSensor(int handle, CommsSensorType type) const;
    [[nodiscard]] bool deviceSupportsConfig(int handle, int config) const;
    /// Present, activated and connected.
    [[nodiscard]] bool deviceIsActive(int handle) const;
    [[nodiscard]] std::string getDeviceFirmwareVersion(int handle) const;
    [[nodiscard]] std::string getDeviceSerialNumber(int handle) const;
    [[nodiscard]] int getDeviceLocation(int handle) const;
    [[nodiscard]] bool getOptoError(int handle) const;
    [[nodiscard]] int getOperationMode(int handle) const;
    /// Percent; -1.0 for an unknown handle.
    [[nodiscard]] float getSignalQuality(int handle) const;
    /// Seconds between link-quality reports.
    void setSignalQualityMeasurePeriod(int seconds);
    void deviceActivate(int handle);
    void deviceDeactivate(int handle);
    [[nodiscard]] bool deviceHasProtocol(int handle, CommsProtocolId protocol) const;
    [[nodiscard]] int deviceGearsNumber(int handle) const;
    void flushDeviceCache();
    void removeDisconnectedDevices();
    void sendVexloCommand(int handle, VexloCommand command);
    void setMaxPowerConfig(int handle, float power, int divisions);
    // Maintenance requests; no device acts on them.
    void requestFirmwareVersion(int handle);
    void requestCalibrationStatus(int handle);
    void enterBootloaderMode(int handle);
    void requestHardConfig(int handle);
    void requestProductInfo(int handle);
    void enterCalibrationMode(int handle);
    void requestCurrentModes(int handle);
    void resetCpu(int handle);
    void setOperationMode(int handle);
    void requestMotorPosition(int handle);
    void requestCalibrationDataPage(int handle, int page);
    void setCalibrationDataPage(int handle, int page, const std::vector<std::uint8_t>& data);
    void setHardConfig(int handle, const std::vector<std::uint8_t>& data);
    void setMotorPosition(int handle, int position);

    // Values and configuration
    [[nodiscard]] bool hasSensorType(CommsSensorType type) const;
    /// Last value of the first stream of that type; NaN when there is none.
    [[nodiscard]] float sensorValue(CommsSensorType type) const;
    void enableRawValues(bool enabled);
    void setConfigValue(CommsConfigType type, float value);

    // Logging
    void setLogLevel(int level);
    /// Logs "UserLog: " followed by `text`, unchanged, at `level`.
    void log(int level, const std::string& text);
    /// Every log line goes to `delegate` (kept alive while installed); null: the standing
    /// delegate of the options, else standard error. One still set when the facade is destroyed
    /// gets its closing lines, up to the worker's and the timers' last ones; what the parts log as
    /// they go then reaches the standing one. The same holds for the callback below.
    void setLogDelegate(std::shared_ptr<ILoggerDelegate> delegate);
    void setLogCallback(LogCallback callback);

    // Events
    void setProtocolEventCallback(ProtocolEventCallback callback);
    void setDeviceEventCallback(DeviceEventCallback callback);
    void setNewValueCallback(NewValueCallback callback);
    /// The object delegate (kept alive while installed); it gets every event before the callbacks.
    void setDelegate(std::shared_ptr<IVXCommDeviceDelegate> delegate);

    // Preferences
    [[nodiscard]] std::string saveUserPreferences();
    bool loadUserPreferences(const std::string& document);
    bool addDevicetoUserPreferences(int handle);
    bool removeDeviceFromUserPreferences(int handle);
    bool loadBTLEParameters(const std::string& document);

    [[nodiscard]] const std::shared_ptr<Clock>& clock() const;
    /// For tests on a virtual clock: returns once every device job due at the clock's current
    /// time has run (false when that takes longer than `bound`, or when called from the
    /// library's own device thread, which cannot wait for itself).
    [[nodiscard]] bool quiesce(std::chrono::milliseconds bound = std::chrono::seconds{20});

private:
    friend struct VXCommDeviceInternals;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace VXCommDeviceFramework
