#include "SimulatedBTLEDevice.h"

#include <utility>

namespace VXCommDeviceFramework {

SimulatedBTLEDevice::SimulatedBTLEDevice(std::shared_ptr<SimulatedCentral> central, const std::string& identifier)
    : m_central(std::move(central)), m_link(std::make_shared<SimulatedCentral::NativeLink>(identifier))
{}

SimulatedBTLEDevice::~SimulatedBTLEDevice()
{
    // Reports stop first (the device may be going away too), then the link is ended rather than
    // left open behind an object that no longer exists.
    m_central->release(m_link);
}

void SimulatedBTLEDevice::init() {}

bool SimulatedBTLEDevice::attach(IDevice& device)
{
    m_central->attach(m_link, device);
    return true;
}

void SimulatedBTLEDevice::detach()
{
    m_central->detach(m_link);
}

void SimulatedBTLEDevice::getAllServices()
{
    m_central->discoverServices(m_link);
}

void SimulatedBTLEDevice::readCharacteristic(const std::string& service, const std::string& characteristic)
{
    m_central->read(m_link, service, characteristic);
}

void SimulatedBTLEDevice::subscribeCharacteristic(const std::string& service, const std::string& characteristic)
{
    m_central->subscribe(m_link, service, characteristic, "subscribeCharacteristic");
}

void SimulatedBTLEDevice::indicateCharacteristic(const std::string& service, const std::string& characteristic)
{
    m_central->subscribe(m_link, service, characteristic, "indicateCharacteristic");
}

bool SimulatedBTLEDevice::sendMsg(const BTLEMsg& message)
{
    return m_central->write(m_link, message);
}

} // namespace VXCommDeviceFramework
