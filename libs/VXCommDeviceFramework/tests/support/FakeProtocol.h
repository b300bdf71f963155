#pragma once

#include <atomic>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "IDeviceManager.h"
#include "IProtocol.h"
#include "Waiting.h"
#include <VXCommDeviceFramework/IVXCommDeviceDelegate.h>

namespace VXCommDeviceFramework::test {

/// A protocol stack without a radio: counts what the library asks of it and lets a test report
/// discoveries to the registry as a real stack would.
class FakeProtocol final : public IProtocol {
public:
    FakeProtocol(CommsProtocolId id, IDeviceManager& registry) : m_id(id), m_registry(registry) {}
    ~FakeProtocol() override
    {
        if (onDestroyed) {
            onDestroyed();
        }
    }
    FakeProtocol(const FakeProtocol&) = delete;
    FakeProtocol& operator=(const FakeProtocol&) = delete;

    [[nodiscard]] std::string name() const override { return m_id == PROTOCOL_ANT ? "ANT" : "Bluetooth LE"; }
    void run() override
    {
        if (onRun) {
            onRun();
        }
        runs.notify([this] { ++runCount; });
    }
    void init() override { ++initCount; }
    [[nodiscard]] bool isEnabled() const override { return enabled.load(); }
    [[nodiscard]] bool isAvailable() const override { return available.load(); }
    [[nodiscard]] bool isType(CommsProtocolId protocol) const override { return protocol == m_id; }
    void startScan() override
    {
        ++startScanCount;
        if (enabled.load()) {
            scanning.store(true);
        }
    }
    void stopScan() override
    {
        scanning.store(false);
        stops.notify([this] { ++stopScanCount; });
    }
    void enable() override { enabled.store(true); }
    void disable() override { enabled.store(false); }
    [[nodiscard]] bool isScanning() const override { return scanning.load(); }
    void setEventDelegate(IVXCommDeviceDelegate* delegate) override { m_delegate.store(delegate); }
    void addUserPreferences(const nlohmann::json& piece) override { lastPreferences = piece.dump(); }
    [[nodiscard]] CommsScanErrorCodes scanError() const override { return SCAN_ERROR_NOT_AVAILABLE; }

    /// An advertisement as the Bluetooth LE stack would hand it on.
    void advertise(const std::string& identifier, const std::string& advertisedName, int rssi = -60)
    {
        m_registry.addDevice(identifier, advertisedName, rssi, {}, {}, nullptr);
    }

    std::atomic<bool> enabled{true};
    std::atomic<bool> available{true};
    std::atomic<bool> scanning{false};
    std::atomic<int> initCount{0};
    std::atomic<int> startScanCount{0};
    int runCount = 0;      // guarded by runs
    int stopScanCount = 0; // guarded by stops
    Signal runs;
    Signal stops;
    std::string lastPreferences;
    /// Called as the stack is destroyed (set before the library may destroy it).
    std::function<void()> onDestroyed;
    /// Called on the worker at each of its passes, before it is counted (set before the worker
    /// may run the stack).
    std::function<void()> onRun;

private:
    CommsProtocolId m_id;
    IDeviceManager& m_registry;
    std::atomic<IVXCommDeviceDelegate*> m_delegate{nullptr};
};

} // namespace VXCommDeviceFramework::test
