#pragma once

#include <memory>
#include <string>

#include <VXCommDeviceFramework/VXCommDeviceBindingProtocol.h>
#include <VXCommDeviceFramework/VXCommDeviceFrameworkExport.h>
#include <VXCommDeviceFramework/VXCommDeviceOptions.h>

namespace VXCommDeviceFramework {

class VXCommDevice;
class VXCommDeviceDelegate;

/// The client's handle on the process-wide device library. The first binding builds the one
/// facade of the process (it lives until `shutdown`); later bindings reuse it. Methods keep the
/// names of the library's object interface and answer what the facade answers.
/// Thread contract: any thread; callbacks arrive on library threads (see VXCommDeviceDelegate).
class VXCOMMDEVICEFRAMEWORK_EXPORT VXCommDeviceBinding final : public VXCommDeviceBindingProtocol {
public:
    /// Builds the process's facade from `options` unless one exists already.
    explicit VXCommDeviceBinding(VXCommDeviceOptions options = {});

    void setDelegate(std::shared_ptr<VXCommDeviceDelegate> delegate) override;
    void addProtocol(int protocol) override;
    void removeProtocol(int protocol) override;
    void startScan() override;
    void stopScan() override;
    [[nodiscard]] bool isScanning() override;
    void setScanningTimeout(int milliseconds) override;
    void flushDeviceCache() override;
    void removeDisconnectedDevices() override;
    [[nodiscard]] int scanError(int protocol) override;
    [[nodiscard]] std::string deviceId(int dev) override;
    [[nodiscard]] std::string deviceName(int dev) override;
    [[nodiscard]] std::string deviceBtleId(int dev) override;
    [[nodiscard]] std::string deviceBtleName(int dev) override;
    [[nodiscard]] std::string deviceManufacturerName(int dev) override;
    [[nodiscard]] int deviceManufacturer(int dev) override;
    [[nodiscard]] int deviceModel(int dev) override;
    [[nodiscard]] int deviceCategory(int dev) override;
    [[nodiscard]] std::string deviceFirmwareVersion(int dev) override;
    [[nodiscard]] std::string deviceSerialNumber(int dev) override;
    [[nodiscard]] int deviceSignalStrength(int dev) override;
    [[nodiscard]] bool deviceHasProtocol(int dev, int protocol) override;
    [[nodiscard]] bool deviceSupportsConfig(int dev, int config) override;
    [[nodiscard]] bool deviceHasSensor(int dev, int sensor) override;
    /// The same answer as `deviceIsActive`.
    [[nodiscard]] bool deviceHasSensor(int dev);
    [[nodiscard]] bool deviceIsActive(int dev) override;
    void deviceActivate(int dev) override;
    void deviceDeactivate(int dev) override;
    [[nodiscard]] int deviceGearsNumber(int dev) override;
    void setConfigValue(int config, float value) override;
    void sendVexloCommand(int dev, int command) override;
    void setMaxPowerConfig(int dev, float power, int divisions) override;
    void setLogLevel(int level) override;
    [[nodiscard]] std::string saveUserPreferences() override;
    void loadUserPreferences(const std::string& document) override;
    void addDevicetoUserPreferences(int dev);
    void removeDeviceFromUserPreferences(int dev);
    void loadBTLEParameters(const std::string& document);
    void enableRawValues(bool enabled) override;

    /// The process's facade; null after `shutdown`.
    [[nodiscard]] static std::shared_ptr<VXCommDevice> comms();

    /// Stops the process's facade: its worker, timer and radio threads end and no callback
    /// follows, so nothing of the library runs while the process's static objects are destroyed.
    /// Call before `main` returns. The facade goes when the last `comms()` holder lets it go;
    /// binding calls in between are a programming error (they abort with a message). The next
    /// binding built after it builds a new facade.
    static void shutdown();
};

} // namespace VXCommDeviceFramework
