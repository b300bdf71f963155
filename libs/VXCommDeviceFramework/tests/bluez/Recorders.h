/*
 * Stands in for the two receivers of Bluetooth LE reports: the stack an adapter reports to, and
 * the device a peripheral object reports to. Callbacks append to lists through Signal::notify, and
 * tests either copy a list under the same mutex or wait with a condition on it. The conditions
 * read the lists without locking, so they rely on Signal evaluating them under its mutex. Event
 * lists keep their whole history, while discoveries and messages are handed over once and then
 * gone.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BTLEMsg.h"
#include "IBTLE.h"
#include "IDevice.h"
#include "INativeBTLEDevice.h"
#include "support/Waiting.h"

namespace VXCommDeviceFramework::test {

/// Stands for the Bluetooth LE stack: records what the adapter reports, and lets the test wait
/// for a report.
class RecordingStack final : public IBTLE {
public:
    struct Discovery {
        std::string identifier;
        std::string name;
        int rssi = 0;
        std::vector<std::string> services;
        std::vector<std::uint8_t> manufacturerData;
        // Arrives as a unique_ptr but is kept shared, so that a Discovery can be copied. The
        // object is destroyed with the last copy, which includes clearing an unclaimed discovery.
        std::shared_ptr<INativeBTLEDevice> native;
    };

    std::string name() const override { return "test"; }
    void run() override {}
    void init() override {}
    // The state answers are constants: a power report passed to eventCb is recorded but does not
    // change them, and the scan and enable calls have no effect.
    bool isEnabled() const override { return true; }
    bool isAvailable() const override { return true; }
    bool isType(CommsProtocolId protocol) const override { return protocol == PROTOCOL_BTLE; }
    void startScan() override {}
    void stopScan() override {}
    void enable() override {}
    void disable() override {}
    bool isScanning() const override { return false; }
    void setEventDelegate(IVXCommDeviceDelegate*) override {}
    void addUserPreferences(const nlohmann::json&) override {}
    CommsScanErrorCodes scanError() const override { return SCAN_ERROR_NONE; }
    std::unique_ptr<INativeBTLEDevice> createDevice(const std::string&) override { return nullptr; }

    void eventCb(BtleEvent event) override
    {
        m_signal.notify([&] { m_events.push_back(event); });
    }
    void discoveryCb(const std::string& identifier, const std::string& name, int rssi,
                     const std::vector<std::string>& serviceUuids, const std::vector<std::uint8_t>& manufacturerData,
                     std::unique_ptr<INativeBTLEDevice> native) override
    {
        // The lambda captures the arguments by reference and moves `native` out, so it has to run
        // before this call returns.
        m_signal.notify([&] {
            m_discoveries.push_back(
                Discovery{identifier, name, rssi, serviceUuids, manufacturerData, std::move(native)});
        });
    }

    std::vector<BtleEvent> events()
    {
        // Returns a copy made under the lock, so the test can go through it while the adapter
        // keeps reporting.
        std::lock_guard guard(m_signal.mutex());
        return m_events;
    }
    /// Waits until `event` has been reported `count` times in all.
    bool waitForEvent(BtleEvent event, std::size_t count = 1)
    {
        // Earlier reports count too, as nothing removes events: to wait for a second power-off
        // after one was seen, pass 2, since 1 would succeed at once.
        return m_signal.waitFor([&] { return static_cast<std::size_t>(std::ranges::count(m_events, event)) >= count; });
    }
    /// Waits for a discovery of `identifier` that satisfies `accept`, and takes every discovery.
    template <class Accept>
    std::optional<Discovery> waitForDiscovery(const std::string& identifier, Accept accept)
    {
        std::optional<Discovery> found;
        m_signal.waitFor([&] {
            for (auto& discovery : m_discoveries) {
                if (discovery.identifier == identifier && accept(discovery)) {
                    // A later match overwrites an earlier one, so the newest wins: with accepted
                    // reports at -60 and then -61 queued, the one at -61 is returned.
                    found = std::move(discovery);
                }
            }
            // Cleared at every look, so discoveries of other identifiers and rejected ones are
            // lost to later waits. The result is empty if no match came in time.
            m_discoveries.clear();
            return found.has_value();
        });
        return found;
    }
    std::optional<Discovery> waitForDiscovery(const std::string& identifier)
    {
        return waitForDiscovery(identifier, [](const Discovery&) { return true; });
    }
    std::vector<Discovery> takeDiscoveries()
    {
        std::lock_guard guard(m_signal.mutex());
        // Leaves the list empty and passes the recorded peripheral objects on to the caller.
        return std::exchange(m_discoveries, {});
    }

private:
    Signal m_signal;
    std::vector<BtleEvent> m_events;      // guarded by m_signal
    std::vector<Discovery> m_discoveries; // guarded by m_signal
};

/// Records what a peripheral object reports to its device, and lets the test wait for it.
class RecordingDevice final : public IDevice {
public:
    // The defaulted comparison covers all three members, so a test can compare whole lists with
    // the expected ones.
    struct Characteristic {
        std::string service;
        std::string uuid;
        std::uint8_t properties;
        bool operator==(const Characteristic&) const = default;
    };
    using Event = std::pair<NativeDeviceEvents, int>;

    int getHandler() const override { return 1; }
    std::string getId() const override { return "0001"; }
    void addService(const std::string& service) override
    {
        // Kept in the order reported and with duplicates, so a service reported twice shows up
        // twice.
        m_signal.notify([&] { m_services.push_back(service); });
    }
    void addServiceCharacteristic(std::string service, std::string characteristic, std::uint8_t properties) override
    {
        m_signal.notify([&] { m_characteristics.push_back({service, characteristic, properties}); });
    }
    void deviceEvent(NativeDeviceEvents event, int value) override
    {
        m_signal.notify([&] { m_events.emplace_back(event, value); });
    }
    // ANT messages and already decoded values are dropped; only raw Bluetooth LE messages are
    // recorded.
    void incomingMsg(const ANTMsg&) override {}
    void incomingValue(int, int, int) override {}
    void incomingValue(int, CommsSensorType, float) override {}
    void incomingMsg(const BTLEMsg& msg) override
    {
        m_signal.notify([&] { m_messages.push_back(msg); });
    }
    void updatedConfig(CommsConfigType, float) override {}
    int manufacturer() const override { return 0; }
    int modelNumber() const override { return 0; }

    std::vector<Event> events()
    {
        std::lock_guard guard(m_signal.mutex());
        return m_events;
    }
    std::size_t count(NativeDeviceEvents event)
    {
        std::lock_guard guard(m_signal.mutex());
        // The projection compares only the event kind, so the same event with different values is
        // counted together.
        return static_cast<std::size_t>(std::ranges::count(m_events, event, &Event::first));
    }
    bool waitForEvent(NativeDeviceEvents event, std::size_t count = 1)
    {
        // Counts over the whole history, so an event reported before the call satisfies the wait
        // as well.
        return m_signal.waitFor(
            [&] { return static_cast<std::size_t>(std::ranges::count(m_events, event, &Event::first)) >= count; });
    }
    std::vector<std::string> services()
    {
        std::lock_guard guard(m_signal.mutex());
        return m_services;
    }
    std::vector<Characteristic> characteristics()
    {
        std::lock_guard guard(m_signal.mutex());
        return m_characteristics;
    }
    /// Waits until `count` messages have arrived (in all, since the last take) and takes them.
    std::vector<BTLEMsg> waitForMessages(std::size_t count)
    {
        std::vector<BTLEMsg> taken;
        // The outcome is not checked: on a timeout the caller gets fewer than `count` messages and
        // has to look at the size.
        m_signal.waitFor([&] { return m_messages.size() >= count; });
        // The lock is taken anew after the wait, so messages that arrive in between are taken too.
        // With a count of 2 and three messages present, all three are returned.
        std::lock_guard guard(m_signal.mutex());
        return std::exchange(m_messages, {});
    }

private:
    Signal m_signal;
    std::vector<Event> m_events;                   // guarded by m_signal
    std::vector<std::string> m_services;           // guarded by m_signal
    std::vector<Characteristic> m_characteristics; // guarded by m_signal
    std::vector<BTLEMsg> m_messages;               // guarded by m_signal
};

inline std::vector<std::uint8_t> bytesOf(const BTLEMsg& message)
{
    // The span only refers to the message's bytes; the returned vector is a copy that can outlive
    // the message.
    const auto span = message.bytes();
    return {span.begin(), span.end()};
}

} // namespace VXCommDeviceFramework::test
