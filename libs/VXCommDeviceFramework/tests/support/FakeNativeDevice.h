/*
 * Answers a device's connection calls synchronously, so the device is re-entered before its own
 * call returns. `attach` has to come first, because it stores the device that discovery and
 * `detach` report to.
 */
#pragma once

#include <atomic>

#include "IDevice.h"
#include "INativeBTLEDevice.h"

namespace VXCommDeviceFramework::test {

/// A peripheral that connects at once: it reports back into its device from inside the device's
/// own calls, as a platform layer may.
class FakeNativeDevice final : public INativeBTLEDevice {
public:
    void init() override { ++inits; }
    bool attach(IDevice& device) override
    {
        // Stored before the event, since the device may ask for services from inside it. With
        // `failConnect` the pointer stays set and the result is still true.
        m_device.store(&device);
        device.deviceEvent(failConnect ? NATIVE_EVENT_CONNECTION_FAILED : NATIVE_EVENT_CONNECTED, -1);
        return true;
    }
    void detach() override
    {
        // Clearing the pointer first means a second or nested `detach` reports nothing.
        if (auto* device = m_device.exchange(nullptr)) {
            device->deviceEvent(NATIVE_EVENT_DISCONNECTED, -1);
        }
    }
    void getAllServices() override
    {
        if (auto* device = m_device.load()) {
            device->addService("{0000180d-0000-1000-8000-00805f9b34fb}");
            device->deviceEvent(NATIVE_EVENT_SERVICES_DISCOVERED, -1);
        }
    }
    void readCharacteristic(const std::string&, const std::string&) override {}
    void subscribeCharacteristic(const std::string&, const std::string&) override {}
    void indicateCharacteristic(const std::string&, const std::string&) override {}
    bool sendMsg(const BTLEMsg&) override { return true; }

    bool failConnect = false;
    std::atomic<int> inits{0};

private:
    std::atomic<IDevice*> m_device{nullptr};
};

} // namespace VXCommDeviceFramework::test
