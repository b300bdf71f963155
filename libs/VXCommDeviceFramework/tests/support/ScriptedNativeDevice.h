/*
 * Lets a test play a Bluetooth LE peripheral step by step and inspect what the device asked of it.
 * `attach` stores the device, discovery passes it the scripted characteristics, and reads,
 * subscriptions and writes are collected in lists. The mutex covers the recording calls and
 * `takeWrites`; the flags, the script and direct access to the public lists are outside it, so a
 * test should touch those while the device is idle.
 */
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "BTLEMsg.h"
#include "IDevice.h"
#include "INativeBTLEDevice.h"

namespace VXCommDeviceFramework::test {

/// A peripheral that answers only what the test tells it to: `attach` connects (or not) by a
/// posted event when `autoConnect`, service discovery reports `characteristics`, and every
/// write is recorded with the time it left.
class ScriptedNativeDevice final : public INativeBTLEDevice {
public:
    struct Characteristic {
        std::string service;
        std::string characteristic;
        std::uint8_t properties;
    };

    void init() override {}
    bool attach(IDevice& device) override
    {
        m_device.store(&device);
        ++attaches;
        // Without `autoConnect` the call still returns true, and the test has to send the
        // connection event itself.
        if (autoConnect) {
            device.deviceEvent(NATIVE_EVENT_CONNECTED, -1);
        }
        return true;
    }
    void detach() override
    {
        ++detaches;
        // The pointer is kept, so each further `detach` reports another disconnection. Before the
        // first `attach` it is only counted.
        if (auto* device = m_device.load()) {
            device->deviceEvent(NATIVE_EVENT_DISCONNECTED, -1);
        }
    }
    void getAllServices() override
    {
        ++discoveries;
        if (auto* device = m_device.load()) {
            for (const auto& c : characteristics) {
                // Runs once per characteristic, so a service with two of them is announced twice.
                device->addService(c.service);
                device->addServiceCharacteristic(c.service, c.characteristic, c.properties);
            }
            // Sent last, when the device has the full list; an empty script still completes
            // discovery.
            device->deviceEvent(NATIVE_EVENT_SERVICES_DISCOVERED, -1);
        }
    }
    void readCharacteristic(const std::string&, const std::string& characteristic) override
    {
        std::lock_guard guard(m_mutex);
        reads.push_back(characteristic);
    }
    void subscribeCharacteristic(const std::string&, const std::string& characteristic) override
    {
        std::lock_guard guard(m_mutex);
        subscriptions.push_back("notify " + characteristic);
    }
    void indicateCharacteristic(const std::string&, const std::string& characteristic) override
    {
        std::lock_guard guard(m_mutex);
        subscriptions.push_back("indicate " + characteristic);
    }
    bool sendMsg(const BTLEMsg& message) override
    {
        std::lock_guard guard(m_mutex);
        // Recorded even when `acceptWrites` is false, so a test can count refused attempts.
        writes.push_back(message);
        return acceptWrites;
    }
    std::vector<BTLEMsg> takeWrites()
    {
        std::lock_guard guard(m_mutex);
        return std::exchange(writes, {});
    }

    bool autoConnect = true;
    bool acceptWrites = true;
    std::vector<Characteristic> characteristics;
    std::atomic<int> attaches{0};
    std::atomic<int> detaches{0};
    std::atomic<int> discoveries{0};
    std::vector<std::string> reads;
    std::vector<std::string> subscriptions;
    std::vector<BTLEMsg> writes;

private:
    std::mutex m_mutex;
    std::atomic<IDevice*> m_device{nullptr};
};

} // namespace VXCommDeviceFramework::test
