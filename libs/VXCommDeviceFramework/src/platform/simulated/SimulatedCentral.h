#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "TimerManager.h"
#include "VirtualPeripheral.h"
#include <VXCommDeviceFramework/Clock.h>

namespace VXCommDeviceFramework {

class BTLEMsg;
class IDevice;
class INativeBTLEDevice;

/// The simulated radio and the world of virtual peripherals around it: power state, scans,
/// links, GATT traffic, and the controls tests and tools use (power off, drop a link, refuse a
/// connect). Every report leaves from its own queue thread, driven by the clock it is given, so
/// a VirtualClock runs it in virtual time. Adapters (SimulatedBTLEAdapter) and peripheral
/// objects (SimulatedBTLEDevice) are views onto it and keep it alive.
/// Thread contract: every member may be called from any thread; reports run on `queue()`'s
/// thread without any of its locks held, except the scan reports of startScan/stopScan.
class SimulatedCentral : public std::enable_shared_from_this<SimulatedCentral> {
public:
    struct Options {
        bool poweredOn = true;
        /// Pause between two advertisements of one peripheral while scanning.
        std::chrono::milliseconds advertisingInterval{1000};
        /// Time a link takes to come up (or be refused).
        std::chrono::milliseconds connectLatency{20};
        /// An attach that has not connected by then is ended (as the platform object does).
        std::chrono::milliseconds connectTimeout{5000};
    };
    /// How a peripheral answers a connection request.
    enum class ConnectBehaviour { accept, refuse, ignore };

    /// One scanner (an adapter): what the central reports to it. The callbacks run under
    /// `delivery`; `alive` false stops them for good.
    struct ScannerLink {
        std::recursive_mutex delivery;
        bool alive = true; // guarded by delivery
        std::function<void(bool poweredOn)> power;
        std::function<void(const VirtualPeripheral::Advertisement&, std::unique_ptr<INativeBTLEDevice>)> discovery;
    };
    /// One peripheral object: the device it reports to.
    struct NativeLink {
        explicit NativeLink(std::string id) : identifier(std::move(id)) {}
        const std::string identifier;
        std::recursive_mutex delivery;
        bool alive = true;         // guarded by delivery
        IDevice* device = nullptr; // guarded by delivery
        std::atomic<bool> connected{false};
    };

    [[nodiscard]] static std::shared_ptr<SimulatedCentral> create(std::shared_ptr<Clock> clock, Options options);
    [[nodiscard]] static std::shared_ptr<SimulatedCentral> create(std::shared_ptr<Clock> clock);
    ~SimulatedCentral();
    SimulatedCentral(const SimulatedCentral&) = delete;
    SimulatedCentral& operator=(const SimulatedCentral&) = delete;

    // World and controls.
    void addPeripheral(std::shared_ptr<VirtualPeripheral> peripheral);
    [[nodiscard]] std::shared_ptr<VirtualPeripheral> peripheral(const std::string& identifier) const;
    [[nodiscard]] std::vector<std::shared_ptr<VirtualPeripheral>> peripherals() const;
    [[nodiscard]] bool isPoweredOn() const;
    /// Power off drops every link and stops every scan; both directions are reported.
    void setPoweredOn(bool on);
    void setConnectBehaviour(const std::string& identifier, ConnectBehaviour behaviour);
    /// Ends the link of a connected (or connecting) peripheral as a lost link; false when none.
    bool dropLink(const std::string& identifier);
    [[nodiscard]] bool isConnected(const std::string& identifier) const;
    /// The thread every report leaves from; tests drain it after moving a virtual clock.
    [[nodiscard]] TimerManager& queue() { return *m_queue; }

    // For SimulatedBTLEAdapter.
    [[nodiscard]] std::shared_ptr<ScannerLink> addScanner(
        std::function<void(bool)> power,
        std::function<void(const VirtualPeripheral::Advertisement&, std::unique_ptr<INativeBTLEDevice>)> discovery);
    /// After it returns no callback of `scanner` runs or will run.
    void removeScanner(const std::shared_ptr<ScannerLink>& scanner);
    /// Starts advertisement reports to `scanner`; false (nothing started) while powered off.
    bool startScanning(const std::shared_ptr<ScannerLink>& scanner);
    void stopScanning(const std::shared_ptr<ScannerLink>& scanner);
    /// A peripheral object for a known identifier, else null.
    [[nodiscard]] std::unique_ptr<INativeBTLEDevice> makeNative(const std::string& identifier);

    // For SimulatedBTLEDevice.
    void attach(const std::shared_ptr<NativeLink>& native, IDevice& device);
    void detach(const std::shared_ptr<NativeLink>& native);
    /// Ends the object's link without reporting it; after it returns no report reaches its device.
    void release(const std::shared_ptr<NativeLink>& native);
    void discoverServices(const std::shared_ptr<NativeLink>& native);
    void read(const std::shared_ptr<NativeLink>& native, const std::string& service, const std::string& characteristic);
    void subscribe(const std::shared_ptr<NativeLink>& native, const std::string& service,
                   const std::string& characteristic, const char* operation);
    bool write(const std::shared_ptr<NativeLink>& native, const BTLEMsg& message);

private:
    enum class LinkState { idle, connecting, connected };
    struct Subscription {
        TimerId timer;
        std::chrono::milliseconds period{1000};
    };
    struct PeripheralState {
        std::shared_ptr<VirtualPeripheral> peripheral;
        ConnectBehaviour behaviour = ConnectBehaviour::accept;
        std::shared_ptr<NativeLink> owner; // the object that attached last
        LinkState link = LinkState::idle;
        std::uint64_t attempt = 0; // ends completions of earlier attempts
        bool discovered = false;
        std::map<std::pair<std::string, std::string>, Subscription> subscriptions;
    };
    struct ScannerState {
        std::shared_ptr<ScannerLink> link;
        bool scanning = false;
        TimerId timer;
    };

    SimulatedCentral(std::shared_ptr<Clock> clock, Options options);

    TimerId post(Clock::time_point deadline, std::function<void()> action);
    TimerId post(std::chrono::milliseconds delay, std::function<void()> action);
    PeripheralState* stateOf(const std::string& identifier);
    const PeripheralState* stateOf(const std::string& identifier) const;
    /// The peripheral when `native` holds its link in one of `states`.
    PeripheralState* linkedState(const std::shared_ptr<NativeLink>& native, bool requireConnected);
    /// Ends a link under the lock: cancels subscriptions; true when there was one.
    bool endLink(PeripheralState& state);
    void advertise(const std::shared_ptr<ScannerLink>& scanner);
    /// A notification the peripheral pushed: goes out on the queue to a subscribed owner.
    void pushed(const std::string& identifier, const std::string& service, const std::string& characteristic,
                std::vector<std::uint8_t> bytes);
    void notifyTick(const std::string& identifier, const std::shared_ptr<NativeLink>& native,
                    const std::pair<std::string, std::string>& key, Clock::time_point deadline);
    void connectTimeout(const std::shared_ptr<NativeLink>& native, std::uint64_t attempt);

    static void deliver(const std::shared_ptr<NativeLink>& native, const std::function<void(IDevice&)>& report);
    static void deliver(const std::shared_ptr<ScannerLink>& scanner, const std::function<void(ScannerLink&)>& report);

    std::shared_ptr<Clock> m_clock;
    Options m_options;
    mutable std::mutex m_mutex; // guards every member below except the queue
    bool m_poweredOn;
    std::vector<PeripheralState> m_peripherals;
    std::vector<ScannerState> m_scanners;
    std::unique_ptr<TimerManager> m_queue; // last: its actions use everything above
};

} // namespace VXCommDeviceFramework
