#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "VexloConnDevice/Device.h"
#include "VexloConnDevice/LogListener.h"
#include "VexloConnDevice/VexloConnDeviceExport.h"

namespace VexloConnDevice {

/// The device-manager operations the application calls: scanning, connecting, trainer settings,
/// device information and preferences. DeviceManager implements it; view models may take it to
/// be tested against a fake. The published state and publishers are on DeviceManager itself.
/// Thread contract: call from the main thread.
class VEXLOCONNDEVICE_EXPORT DeviceManagerProtocol {
public:
    virtual ~DeviceManagerProtocol() = default;

    virtual void setLogListener(std::shared_ptr<LogListener> logListener) = 0;
    [[nodiscard]] virtual std::string saveUserPreferences() = 0;
    virtual void recoverUserPreferences(const std::string& preferences) = 0;
    virtual void removeDevices() = 0;
    virtual void removeDisconnectedDevices() = 0;
    virtual void startScanning() = 0;
    virtual void stopScanning() = 0;
    virtual void connectDevice(const std::shared_ptr<Device>& device) = 0;
    virtual void disconnectAllDevices() = 0;
    virtual void setBle(bool enabled) = 0;
    [[nodiscard]] virtual bool isScanning() = 0;
    /// Milliseconds; 0 or less: no automatic stop.
    virtual void setScanningTimeout(std::int64_t timeout) = 0;

    [[nodiscard]] virtual bool supportsConfigValueBasicResistance(const Device& device) = 0;
    virtual void setConfigValueBasicResistance(float value) = 0;
    [[nodiscard]] virtual bool supportsConfigValueTargetPower(const Device& device) = 0;
    /// Watts.
    virtual void setConfigValueTargetPower(float value) = 0;
    [[nodiscard]] virtual bool supportsConfigValueSlope(const Device& device) = 0;
    /// Percent grade.
    virtual void setConfigValueSlope(float value) = 0;
    [[nodiscard]] virtual bool supportsConfigValueUserWeigth(const Device& device) = 0;
    /// Kilograms.
    virtual void setConfigValueUserWeigth(float value) = 0;
    [[nodiscard]] virtual bool supportsConfigValueBikeWeigth(const Device& device) = 0;
    /// Kilograms.
    virtual void setConfigValueBikeWeigth(float value) = 0;
    [[nodiscard]] virtual bool supportsConfigValueWheelSize(const Device& device) = 0;
    /// Metres of wheel diameter.
    virtual void setConfigValueWheelSize(float value) = 0;
    [[nodiscard]] virtual bool supportsConfigGearRatio(const Device& device) = 0;
    virtual void setConfigGearRatio(float value) = 0;

    [[nodiscard]] virtual std::string getFirmwareVersion(const Device& device) = 0;
    [[nodiscard]] virtual std::string getSerialNumber(const Device& device) = 0;
    /// The model number in decimal ("-1" for a device the library does not know).
    [[nodiscard]] virtual std::string getHardware(const Device& device) = 0;
    /// One of the system maker's own trainers.
    [[nodiscard]] virtual bool isVexlo(const Device& device) = 0;
    /// One of the system maker's smart bikes.
    [[nodiscard]] virtual bool isVexloBike(const Device& device) = 0;
    virtual void loadBTLEParameters(const std::string& parameters) = 0;

protected:
    DeviceManagerProtocol() = default;
    DeviceManagerProtocol(const DeviceManagerProtocol&) = default;
    DeviceManagerProtocol& operator=(const DeviceManagerProtocol&) = default;
};

} // namespace VexloConnDevice
