#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "BluezObjects.h"
#include "TimerManager.h"
#include <VXCommDeviceFramework/Clock.h>

namespace sdbus {
class IProxy;
class Message;
class MethodReply;
class Error;
} // namespace sdbus

namespace VXCommDeviceFramework {

class BTLEMsg;
class BluezBus;
class IDevice;
class INativeBTLEDevice;

/// The BlueZ side of one Bluetooth LE central: follows org.bluez's object tree (the first adapter,
/// its power, its devices and their GATT objects) on the bus thread, runs discovery, links and
/// GATT traffic, and reports to one scanner (the adapter object) and to the peripheral objects
/// that attached. Reports leave the bus thread without any lock of the central held, except the
/// scan reports of startScan / stopScan and detach's own report, made on the caller's thread.
/// Thread contract: every public member may be called from any thread.
class BluezCentral : public std::enable_shared_from_this<BluezCentral> {
public:
    struct Options {
        /// An attach that has not connected by then is ended.
        std::chrono::milliseconds connectTimeout{5000};
        /// Bound on one bus call, so a peer that never answers cannot hold a request forever.
        std::chrono::milliseconds callTimeout{30000};
    };
    struct Advertisement {
        std::string identifier;
        std::string name;
        int rssi = 0;
        std::vector<std::string> serviceUuids;
        std::vector<std::uint8_t> manufacturerData;
    };
    /// The scanner (the adapter object): what the central reports to it.
    struct ScannerLink {
        std::recursive_mutex delivery;
        bool alive = true; // guarded by delivery
        std::function<void(bool poweredOn)> power;
        std::function<void(const Advertisement&, std::unique_ptr<INativeBTLEDevice>)> discovery;
        std::function<void()> scanFailed;
    };
    /// One peripheral object: the device it reports to. Reports from the bus thread hold
    /// `delivery`, so `release` can wait for one in flight; the device's own calls (attach,
    /// detach) never take it, since the device may hold its own lock then.
    struct NativeLink {
        explicit NativeLink(std::string id) : identifier(std::move(id)) {}
        const std::string identifier; // the Bluetooth address
        std::recursive_mutex delivery;
        std::atomic<bool> alive{true};         // cleared under delivery
        std::atomic<IDevice*> device{nullptr}; // cleared under delivery
        std::atomic<bool> connected{false};
    };

    /// A running central on the system bus, or null when the bus cannot be reached.
    [[nodiscard]] static std::shared_ptr<BluezCentral> create(std::shared_ptr<Clock> clock, Options options);
    [[nodiscard]] static std::shared_ptr<BluezCentral> create(std::shared_ptr<Clock> clock);
    ~BluezCentral();
    BluezCentral(const BluezCentral&) = delete;
    BluezCentral& operator=(const BluezCentral&) = delete;

    /// The adapter in use is present and powered.
    [[nodiscard]] bool isPoweredOn() const { return m_poweredOn.load(); }
    /// The timer thread of attach timeouts; tests drain it after moving a virtual clock.
    [[nodiscard]] TimerManager& timers() { return *m_timers; }
    /// Returns once every task posted to the bus thread so far has run; false when it stopped.
    bool sync();

    // For BluezBTLEAdapter.
    void setScanner(std::shared_ptr<ScannerLink> scanner);
    /// After it returns no callback of the scanner runs or will run.
    void removeScanner();
    /// Starts discovery; false (nothing started) while no adapter is powered.
    bool startScanning();
    void stopScanning();
    [[nodiscard]] std::unique_ptr<INativeBTLEDevice> makeNative(const std::string& identifier);

    // For BluezBTLEDevice.
    void attach(const std::shared_ptr<NativeLink>& native, IDevice& device);
    /// `fromDevice`: called by the device itself, whose immediate report is made directly.
    void detach(const std::shared_ptr<NativeLink>& native, bool fromDevice = true);
    /// Ends the object's link without reporting it; after it returns no report reaches its device.
    void release(const std::shared_ptr<NativeLink>& native);
    void discoverServices(const std::shared_ptr<NativeLink>& native);
    void read(const std::shared_ptr<NativeLink>& native, const std::string& service, const std::string& characteristic);
    void subscribe(const std::shared_ptr<NativeLink>& native, const std::string& service,
                   const std::string& characteristic, const char* operation);
    bool write(const std::shared_ptr<NativeLink>& native, const BTLEMsg& message);

private:
    enum class LinkState { idle, connecting, connected };
    struct PeripheralState {
        std::shared_ptr<NativeLink> owner; // the object that attached last
        LinkState link = LinkState::idle;
        std::uint64_t attempt = 0; // ends completions of earlier attempts
        bool wantServices = false;
        bool discovered = false;
        std::set<std::string> subscribed; // characteristic paths
    };
    struct Tree {
        std::map<std::string, Bluez::AdapterRecord> adapters;
        std::map<std::string, Bluez::DeviceRecord> devices;
        std::map<std::string, Bluez::ServiceRecord> services;
        std::map<std::string, Bluez::CharacteristicRecord> characteristics;
    };

    BluezCentral(std::shared_ptr<BluezBus> bus, std::shared_ptr<Clock> clock, Options options);
    void start();
    void post(std::function<void(BluezCentral&)> task);

    // Bus thread.
    sdbus::IProxy& proxy(const std::string& path);
    void call(const std::string& path, const char* interface, const char* method,
              const std::function<void(sdbus::Message&)>& arguments,
              std::function<void(sdbus::MethodReply*, const sdbus::Error*)> done);
    void refresh();
    void onManagedObjects(sdbus::MethodReply& reply);
    void onOwnerChanged(sdbus::Message& message);
    void onInterfacesAdded(sdbus::Message& message);
    void onInterfacesRemoved(sdbus::Message& message);
    void onPropertiesChanged(sdbus::Message& message);
    bool fromBluez(const sdbus::Message& message) const;
    void addInterfaces(const std::string& path, std::map<std::string, Bluez::PropertyMap>& interfaces,
                       std::vector<std::function<void()>>& reports);
    void removeObject(const std::string& path, const std::vector<std::string>& interfaces,
                      std::vector<std::function<void()>>& reports);
    void deviceChanged(const std::string& path, bool advertised, bool wasConnected, bool wasResolved,
                       std::vector<std::function<void()>>& reports);
    void valueChanged(const std::string& path, std::vector<std::uint8_t> value,
                      std::vector<std::function<void()>>& reports);
    void updateAdapter(std::vector<std::function<void()>>& reports);
    void beginDiscovery();
    void connect(const std::shared_ptr<NativeLink>& native, std::uint64_t attempt);
    void connectTimeout(const std::shared_ptr<NativeLink>& native, std::uint64_t attempt);

    // Under m_mutex.
    PeripheralState* linkedState(const std::shared_ptr<NativeLink>& native, bool requireDiscovered);
    std::string devicePathOf(const std::string& address) const;
    std::string characteristicPath(const std::string& devicePath, const std::string& service,
                                   const std::string& characteristic) const;
    std::string addressOfDevice(const std::string& devicePath) const;
    /// Ends a link: true when there was one.
    bool endLink(PeripheralState& state);
    std::function<void()> discoveryReport(const std::string& devicePath);
    std::function<void()> servicesReport(const std::string& devicePath, PeripheralState& state);

    static void deliver(const std::shared_ptr<NativeLink>& native, const std::function<void(IDevice&)>& report);
    void deliverScanner(const std::function<void(ScannerLink&)>& report);

    Options m_options;
    std::shared_ptr<BluezBus> m_bus; // before every bus object: they go first
    std::unique_ptr<TimerManager> m_timers;
    std::atomic<bool> m_poweredOn{false};

    mutable std::mutex m_mutex; // guards every member below
    Tree m_tree;
    std::string m_adapterPath; // the adapter in use; empty when none
    bool m_scanWanted = false;
    bool m_discovering = false;                           // a discovery asked of m_adapterPath runs: reports are made
    std::map<std::string, PeripheralState> m_peripherals; // by lower-case address
    std::shared_ptr<ScannerLink> m_scanner;

    // Bus thread only.
    std::map<std::string, std::unique_ptr<sdbus::IProxy>> m_proxies;
    std::unique_ptr<sdbus::IProxy> m_driver; // the bus's own object
    std::vector<std::shared_ptr<void>> m_matches;
    std::string m_ownerName; // org.bluez's unique name; empty while absent
    bool m_reportedPower = false;
};

} // namespace VXCommDeviceFramework
