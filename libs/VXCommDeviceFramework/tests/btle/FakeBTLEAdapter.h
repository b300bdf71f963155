/*
 * Stands in for the platform and the registry around a BTLE stack. FakeOsWrapper hands over a
 * FakeBTLEAdapter, which passes power, scan and discovery reports back to the stack;
 * RecordingRegistry keeps what the stack passes on, and TrackedNative shows when a peripheral
 * object dies. Reports run on the caller's thread before the triggering call returns, so the stack
 * can be re-entered from within its own call to the adapter.
 */
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "IANTAdapter.h"
#include "IBTLE.h"
#include "IBTLEAdapter.h"
#include "IDeviceManager.h"
#include "INativeBTLEDevice.h"
#include "IOsWrapper.h"

namespace VXCommDeviceFramework::test {

/// A peripheral object that only says when it is destroyed (so a test sees whether the stack
/// released or kept it).
class TrackedNative final : public INativeBTLEDevice {
public:
    explicit TrackedNative(std::shared_ptr<std::atomic<int>> destroyed) : m_destroyed(std::move(destroyed)) {}
    // The count lives outside the object, so it can still be read after destruction.
    ~TrackedNative() override { ++*m_destroyed; }
    // A copy would count its own destruction on the same counter and spoil the result.
    TrackedNative(const TrackedNative&) = delete;
    TrackedNative& operator=(const TrackedNative&) = delete;
    void init() override {}
    // Attaching succeeds and sending fails; the other overrides do nothing.
    bool attach(IDevice&) override { return true; }
    void detach() override {}
    void getAllServices() override {}
    void readCharacteristic(const std::string&, const std::string&) override {}
    void subscribeCharacteristic(const std::string&, const std::string&) override {}
    void indicateCharacteristic(const std::string&, const std::string&) override {}
    bool sendMsg(const BTLEMsg&) override { return false; }

private:
    std::shared_ptr<std::atomic<int>> m_destroyed;
};

/// A central that behaves as the platform's does (scan reports synchronously inside startScan /
/// stopScan, an error while powered off) and lets the test power it and advertise.
class FakeBTLEAdapter final : public IBTLEAdapter {
public:
    [[nodiscard]] bool isEnabled() const override { return poweredOn.load(); }
    void setEventCallback(IBTLE* stack) override { m_events.store(stack); }
    void startScan(IBTLE* stack) override
    {
        // Stored before the power check, so advertise() reaches the stack even after a failed
        // start.
        m_scanReceiver.store(stack);
        if (poweredOn.load()) {
            ++platformScans;
            report(BTLE_SCAN_STARTED);
        } else {
            // A start while off is reported as an error and not counted in platformScans.
            report(BTLE_SCAN_ERROR);
        }
    }
    // Counts and reports whatever the power state, and leaves the scan receiver set, so
    // advertisements still arrive after a stop.
    void stopScan() override
    {
        ++platformStops;
        report(BTLE_SCAN_STOPPED);
    }
    [[nodiscard]] std::unique_ptr<INativeBTLEDevice> createDevice(const std::string& identifier) override
    {
        // The lock is held while the factory runs, so a factory must not call createDevice()
        // itself: the mutex is not recursive.
        std::lock_guard guard(m_mutex);
        const auto found = known.find(identifier);
        return found == known.end() ? nullptr : found->second();
    }
    [[nodiscard]] CommsScanErrorCodes scanError() const override
    {
        // Follows the present power state, not the outcome of the last scan.
        return poweredOn.load() ? SCAN_ERROR_NONE : SCAN_ERROR_NOT_AVAILABLE;
    }

    /// The central changes power state and tells the stack, as its queue would.
    void power(bool on)
    {
        // Must precede the report: on power-up the stack may call startScan() from within the
        // callback, which would still see the power off.
        poweredOn.store(on);
        report(on ? BTLE_ADAPTER_CONNECTED : BTLE_ADAPTER_DISCONNECTED);
    }
    /// One advertisement to the stack that scans; false when none scans.
    bool advertise(const std::string& identifier, const std::string& name, int rssi,
                   const std::vector<std::string>& services, const std::vector<std::uint8_t>& manufacturerData,
                   std::unique_ptr<INativeBTLEDevice> native)
    {
        IBTLE* stack = m_scanReceiver.load();
        if (stack == nullptr) {
            // The object was passed by value, so it is destroyed here too and the caller does not
            // get it back.
            return false;
        }
        stack->discoveryCb(identifier, name, rssi, services, manufacturerData, std::move(native));
        return true;
    }
    void report(BtleEvent event)
    {
        // Loaded once, so the pointer that is checked is the one called; before a callback is set,
        // reports are dropped.
        if (IBTLE* stack = m_events.load()) {
            stack->eventCb(event);
        }
    }
    [[nodiscard]] IBTLE* eventReceiver() const { return m_events.load(); }

    std::atomic<bool> poweredOn{true};
    std::atomic<int> platformScans{0};
    std::atomic<int> platformStops{0};
    /// Identifiers the central can retrieve, with the object it makes for each.
    std::map<std::string, std::function<std::unique_ptr<INativeBTLEDevice>()>> known;

private:
    std::mutex m_mutex;
    // Both pointers are plain back references: the stack owns the adapter, not the reverse.
    std::atomic<IBTLE*> m_events{nullptr};
    std::atomic<IBTLE*> m_scanReceiver{nullptr};
};

/// Hands out one prepared adapter (or none).
class FakeOsWrapper final : public IOsWrapper {
public:
    explicit FakeOsWrapper(std::unique_ptr<IBTLEAdapter> adapter) : m_adapter(std::move(adapter)) {}
    // Moves the adapter out, so a second call returns null.
    [[nodiscard]] std::unique_ptr<IBTLEAdapter> getBTLEAdapter() override { return std::move(m_adapter); }
    [[nodiscard]] std::unique_ptr<IANTAdapter> getANTAdapter() override { return nullptr; }

private:
    std::unique_ptr<IBTLEAdapter> m_adapter;
};

/// A registry that records what the stack hands it.
class RecordingRegistry final : public IDeviceManager {
public:
    // Ownership goes to natives, so this record just notes whether an object came along.
    struct Added {
        std::string identifier;
        std::string name;
        int rssi;
        std::vector<std::string> services;
        std::vector<std::uint8_t> manufacturerData;
        bool hasNative;
    };
    void addDevice(const std::string& identifier, const std::string& name, int rssi,
                   const std::vector<std::string>& serviceUuids, const std::vector<std::uint8_t>& manufacturerData,
                   std::unique_ptr<INativeBTLEDevice> native) override
    {
        std::lock_guard guard(m_mutex);
        // The null check has to come before the move below. Both vectors grow together, so an
        // index means the same peripheral in each.
        added.push_back({identifier, name, rssi, serviceUuids, manufacturerData, native != nullptr});
        natives.push_back(std::move(native));
    }
    void addDevice(int, int, int, int) override {}
    void addDevice(int, int, const ANTMsg&) override {}
    [[nodiscard]] bool needBtleScanning() const override { return needScanning.load(); }
    void setProtocolStack(CommsProtocolId, std::shared_ptr<IProtocol>) override {}
    void setProtocolStatus(CommsProtocolId protocol, bool enabled) override
    {
        std::lock_guard guard(m_mutex);
        // Appended in order, so back() is the latest status.
        statuses.emplace_back(protocol, enabled);
    }

    // Set by the test to play a registered device that depends on advertisements.
    std::atomic<bool> needScanning{false};
    std::vector<Added> added;
    // Keeps the objects alive as a registry would; clearing it destroys them.
    std::vector<std::unique_ptr<INativeBTLEDevice>> natives;
    std::vector<std::pair<CommsProtocolId, bool>> statuses;

private:
    std::mutex m_mutex;
};

} // namespace VXCommDeviceFramework::test
