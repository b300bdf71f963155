#pragma once

#include <memory>
#include <string>

#include "INativeBTLEDevice.h"
#include "SimulatedCentral.h"

namespace VXCommDeviceFramework {

/// The platform peripheral object of the simulated adapter: one virtual peripheral as a device
/// drives it. Reports (connection, discovery, values, write answers) reach the attached device on
/// the central's queue thread; `detach` also reports DISCONNECTED at once on the caller's thread,
/// then again when the link is confirmed down. Read, subscribe and write need a connected link
/// whose services were discovered (getAllServices), as on the platform; otherwise they log and
/// do nothing (sendMsg answers false). Destroying the object ends its link and its reports.
/// Thread contract: its device calls it from any library thread.
class SimulatedBTLEDevice final : public INativeBTLEDevice {
public:
    SimulatedBTLEDevice(std::shared_ptr<SimulatedCentral> central, const std::string& identifier);
    ~SimulatedBTLEDevice() override;
    SimulatedBTLEDevice(const SimulatedBTLEDevice&) = delete;
    SimulatedBTLEDevice& operator=(const SimulatedBTLEDevice&) = delete;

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
    std::shared_ptr<SimulatedCentral> m_central;
    std::shared_ptr<SimulatedCentral::NativeLink> m_link;
};

} // namespace VXCommDeviceFramework
