/*
 * Passes the binding protocol's calls straight to one VXCommDevice, turning plain integers into
 * the library's enums where the facade wants them. Answers come back as the facade's return
 * values, while events travel the other way, from the facade through the private delegate made in
 * setDelegate to the client's delegate. The class adds no cache, lock or check of its own, so
 * ordering and thread rules are those of the facade.
 */
#pragma once

#include <memory>
#include <string>
#include <utility>

#include <VXCommDeviceFramework/CommsTypes.h>
#include <VXCommDeviceFramework/VXCommDevice.h>
#include <VXCommDeviceFramework/VXCommDeviceBindingProtocol.h>
#include <VXCommDeviceFramework/VXCommDeviceDelegate.h>

#include "VXCommDevicePrivateDelegate.h"

namespace VexloConnDevice::testing {

/// A binding over a library facade of its own. The library's binding shares one facade per
/// process, which lives until the process ends; a test that starts the program twice needs a
/// first library it can shut down. Forwards each call as the library's binding does, and turns
/// events into the client's callbacks with the library's own private delegate.
/// Thread contract: any thread, like the facade.
class FacadeBinding final : public VXCommDeviceFramework::VXCommDeviceBindingProtocol {
public:
    // The facade must not be null, since the methods use it without a check. Ownership is shared:
    // a caller that keeps its own pointer can still reach the facade after this binding is gone.
    explicit FacadeBinding(std::shared_ptr<VXCommDeviceFramework::VXCommDevice> facade) : m_facade(std::move(facade)) {}

    // One new wrapper is registered for both events and log output, so both reach the same client.
    // The binding keeps no reference to it; after this call the wrapper lives only as long as
    // something else holds it. A null delegate is still wrapped, so the facade receives a non-null
    // private delegate even then.
    void setDelegate(std::shared_ptr<VXCommDeviceFramework::VXCommDeviceDelegate> delegate) override
    {
        auto privateDelegate = std::make_shared<VXCommDeviceFramework::VXCommDevicePrivateDelegate>(std::move(delegate));
        m_facade->setDelegate(privateDelegate);
        m_facade->setLogDelegate(privateDelegate);
    }
    void addProtocol(int protocol) override { m_facade->addProtocol(id(protocol)); }
    void removeProtocol(int protocol) override { m_facade->removeProtocol(id(protocol)); }
    void startScan() override { m_facade->startScan(); }
    void stopScan() override { m_facade->stopScan(); }
    bool isScanning() override { return m_facade->isScanning(); }
    void setScanningTimeout(int milliseconds) override { m_facade->setScanningTimeout(milliseconds); }
    void flushDeviceCache() override { m_facade->flushDeviceCache(); }
    void removeDisconnectedDevices() override { m_facade->removeDisconnectedDevices(); }
    int scanError(int protocol) override { return m_facade->scanError(id(protocol)); }
    std::string deviceId(int dev) override { return m_facade->getDevId(dev); }
    std::string deviceName(int dev) override { return m_facade->getDevName(dev); }
    std::string deviceBtleId(int dev) override { return m_facade->getDevBtleId(dev); }
    std::string deviceBtleName(int dev) override { return m_facade->getDevBtleName(dev); }
    std::string deviceManufacturerName(int dev) override { return m_facade->getDevManufacturerName(dev); }
    int deviceManufacturer(int dev) override { return m_facade->getDeviceManufacturer(dev); }
    int deviceModel(int dev) override { return m_facade->getDeviceModel(dev); }
    int deviceCategory(int dev) override { return m_facade->getDeviceCategory(dev); }
    std::string deviceFirmwareVersion(int dev) override { return m_facade->getDeviceFirmwareVersion(dev); }
    std::string deviceSerialNumber(int dev) override { return m_facade->getDeviceSerialNumber(dev); }
    int deviceSignalStrength(int dev) override { return m_facade->getDeviceSignalStrength(dev); }
    bool deviceHasProtocol(int dev, int protocol) override { return m_facade->deviceHasProtocol(dev, id(protocol)); }
    // The config goes through as the plain integer here, whereas setConfigValue has to cast the
    // same kind of number to CommsConfigType.
    bool deviceSupportsConfig(int dev, int config) override { return m_facade->deviceSupportsConfig(dev, config); }
    bool deviceHasSensor(int dev, int sensor) override
    {
        return m_facade->deviceHasSensor(dev, static_cast<VXCommDeviceFramework::CommsSensorType>(sensor));
    }
    bool deviceIsActive(int dev) override { return m_facade->deviceIsActive(dev); }
    void deviceActivate(int dev) override { m_facade->deviceActivate(dev); }
    void deviceDeactivate(int dev) override { m_facade->deviceDeactivate(dev); }
    int deviceGearsNumber(int dev) override { return m_facade->deviceGearsNumber(dev); }
    void setConfigValue(int config, float value) override
    {
        m_facade->setConfigValue(static_cast<VXCommDeviceFramework::CommsConfigType>(config), value);
    }
    void sendVexloCommand(int dev, int command) override { m_facade->sendVexloCommand(dev, command); }
    void setMaxPowerConfig(int dev, float power, int divisions) override { m_facade->setMaxPowerConfig(dev, power, divisions); }
    void setLogLevel(int level) override { m_facade->setLogLevel(level); }
    std::string saveUserPreferences() override { return m_facade->saveUserPreferences(); }
    // The interface returns nothing, so the facade's result is dropped on purpose and a caller
    // cannot tell from this call how the load went.
    void loadUserPreferences(const std::string& document) override { (void)m_facade->loadUserPreferences(document); }
    void enableRawValues(bool enabled) override { m_facade->enableRawValues(enabled); }

private:
    // Shared by the methods that take a protocol number. The cast does no range check, so callers
    // have to pass a number that CommsProtocolId defines.
    static VXCommDeviceFramework::CommsProtocolId id(int protocol)
    {
        return static_cast<VXCommDeviceFramework::CommsProtocolId>(protocol);
    }

    // The pointer is const and never reseated, so threads can read it at the same time without a
    // lock. Destroying the binding gives up its share, and the facade goes when the last owner
    // does.
    const std::shared_ptr<VXCommDeviceFramework::VXCommDevice> m_facade;
};

} // namespace VexloConnDevice::testing
