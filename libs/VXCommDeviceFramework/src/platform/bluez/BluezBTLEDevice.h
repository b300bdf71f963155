#pragma once

#include <memory>
#include <string>

#include "BluezCentral.h"
#include "INativeBTLEDevice.h"

namespace VXCommDeviceFramework {

/// The platform peripheral object of the BlueZ backend: one org.bluez.Device1, named by its
/// Bluetooth address, as a device drives it. Connects asynchronously (reported as CONNECTED or
/// CONNECTION_FAILED; an attach that is not up within the central's connect timeout is
/// detached), reports BlueZ's resolved GATT services, values of read and subscribed
/// characteristics and write answers. Reports reach the attached device on the bus thread;
/// `detach` also reports DISCONNECTED at once on the caller's thread, then again when BlueZ has
/// dropped the link. Read, subscribe and write need a connected link whose services were
/// discovered; otherwise they log and do nothing (sendMsg answers false). Destroying the object
/// ends its link and its reports.
/// Thread contract: its device calls it from any library thread.
class BluezBTLEDevice final : public INativeBTLEDevice {
public:
    BluezBTLEDevice(std::shared_ptr<BluezCentral> central, const std::string& identifier);
    ~BluezBTLEDevice() override;
    BluezBTLEDevice(const BluezBTLEDevice&) = delete;
    BluezBTLEDevice& operator=(const BluezBTLEDevice&) = delete;

    void init() override;
    bool attach(IDevice& device) override;
    void detach() override;
    void getAllServices() override;
    void readCharacteristic(const std::string& service, const std::string& characteristic) override;
    void subscribeCharacteristic(const std::string& service, const std::string& characteristic) override;
    void indicateCharacteristic(const std::string& service, const std::string& characteristic) override;
    bool sendMsg(const BTLEMsg& message) override;

    [[nodiscard]] const std::string& identifier() const { return m_link->identifier; }
    [[nodiscard]] bool isConnected() const { return m_link->connected.load(); }

private:
    std::shared_ptr<BluezCentral> m_central;
    std::shared_ptr<BluezCentral::NativeLink> m_link;
};

} // namespace VXCommDeviceFramework
