/*
 * Passes the device's calls on to the shared central, together with the link that stands for this
 * peripheral there. Connection state lives in the central and in the link, and queued work may
 * hold that link longer than this object lives.
 */
#include "BluezBTLEDevice.h"

#include <utility>

namespace VXCommDeviceFramework {

BluezBTLEDevice::BluezBTLEDevice(std::shared_ptr<BluezCentral> central, const std::string& identifier)
    : m_central(std::move(central)), m_link(std::make_shared<BluezCentral::NativeLink>(identifier))
{}

BluezBTLEDevice::~BluezBTLEDevice()
{
    // After this returns no report reaches the device, because the link is marked dead under its
    // delivery lock.
    m_central->release(m_link);
}

void BluezBTLEDevice::init() {}

bool BluezBTLEDevice::attach(IDevice& device)
{
    // True does not mean connected: the outcome follows as an event.
    m_central->attach(m_link, device);
    return true;
}

void BluezBTLEDevice::detach()
{
    m_central->detach(m_link);
}

void BluezBTLEDevice::getAllServices()
{
    m_central->discoverServices(m_link);
}

void BluezBTLEDevice::readCharacteristic(const std::string& service, const std::string& characteristic)
{
    m_central->read(m_link, service, characteristic);
}

void BluezBTLEDevice::subscribeCharacteristic(const std::string& service, const std::string& characteristic)
{
    m_central->subscribe(m_link, service, characteristic, "subscribeCharacteristic");
}

void BluezBTLEDevice::indicateCharacteristic(const std::string& service, const std::string& characteristic)
{
    m_central->subscribe(m_link, service, characteristic, "indicateCharacteristic");
}

bool BluezBTLEDevice::sendMsg(const BTLEMsg& message)
{
    return m_central->write(m_link, message);
}

} // namespace VXCommDeviceFramework
