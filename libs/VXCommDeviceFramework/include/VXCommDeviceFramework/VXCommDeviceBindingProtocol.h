/*
 * Sets the boundary between client code and the device library: commands and queries go in as
 * plain integers and strings, and events come back through the delegate given to `setDelegate`.
 * The device handles that `deviceCallback` reports are what the `dev` parameters take.
 * `VXCommDeviceBinding` implements the interface, and a test's fake must override every pure
 * virtual method before it can be instantiated.
 */
#pragma once

#include <memory>
#include <string>

#include "VXCommDeviceFramework/VXCommDeviceFrameworkExport.h"

namespace VXCommDeviceFramework {

// A forward declaration is enough for a `shared_ptr` parameter; code that creates or derives a
// delegate must include its header.
class VXCommDeviceDelegate;

/// The binding's operations a client may call; lets the client substitute a fake in its tests.
/// Integers carry the enumerations of CommsTypes.h; unknown handles give neutral answers.
/// Thread contract: any thread.
class VXCOMMDEVICEFRAMEWORK_EXPORT VXCommDeviceBindingProtocol {
public:
    // Virtual so that an implementation can be deleted through a pointer to this interface.
    virtual ~VXCommDeviceBindingProtocol() = default;
    /// Events and log lines go to `delegate` (null: dropped, log lines included).
    virtual void setDelegate(std::shared_ptr<VXCommDeviceDelegate> delegate) = 0;
    virtual void addProtocol(int protocol) = 0;
    virtual void removeProtocol(int protocol) = 0;
    virtual void startScan() = 0;
    virtual void stopScan() = 0;
    // The queries are not const, so callers need a non-const reference, and a fake that adds const
    // does not override them.
    [[nodiscard]] virtual bool isScanning() = 0;
    virtual void setScanningTimeout(int milliseconds) = 0;
    virtual void flushDeviceCache() = 0;
    virtual void removeDisconnectedDevices() = 0;
    [[nodiscard]] virtual int scanError(int protocol) = 0;
    [[nodiscard]] virtual std::string deviceId(int dev) = 0;
    [[nodiscard]] virtual std::string deviceName(int dev) = 0;
    [[nodiscard]] virtual std::string deviceBtleId(int dev) = 0;
    [[nodiscard]] virtual std::string deviceBtleName(int dev) = 0;
    [[nodiscard]] virtual std::string deviceManufacturerName(int dev) = 0;
    [[nodiscard]] virtual int deviceManufacturer(int dev) = 0;
    [[nodiscard]] virtual int deviceModel(int dev) = 0;
    [[nodiscard]] virtual int deviceCategory(int dev) = 0;
    [[nodiscard]] virtual std::string deviceFirmwareVersion(int dev) = 0;
    [[nodiscard]] virtual std::string deviceSerialNumber(int dev) = 0;
    [[nodiscard]] virtual int deviceSignalStrength(int dev) = 0;
    [[nodiscard]] virtual bool deviceHasProtocol(int dev, int protocol) = 0;
    [[nodiscard]] virtual bool deviceSupportsConfig(int dev, int config) = 0;
    // `VXCommDeviceBinding` also has a one-argument overload, which cannot be reached through this
    // interface.
    [[nodiscard]] virtual bool deviceHasSensor(int dev, int sensor) = 0;
    [[nodiscard]] virtual bool deviceIsActive(int dev) = 0;
    virtual void deviceActivate(int dev) = 0;
    virtual void deviceDeactivate(int dev) = 0;
    [[nodiscard]] virtual int deviceGearsNumber(int dev) = 0;
    virtual void setConfigValue(int config, float value) = 0;
    virtual void sendVexloCommand(int dev, int command) = 0;
    virtual void setMaxPowerConfig(int dev, float power, int divisions) = 0;
    virtual void setLogLevel(int level) = 0;
    [[nodiscard]] virtual std::string saveUserPreferences() = 0;
    virtual void loadUserPreferences(const std::string& document) = 0;
    virtual void enableRawValues(bool enabled) = 0;
};

} // namespace VXCommDeviceFramework
