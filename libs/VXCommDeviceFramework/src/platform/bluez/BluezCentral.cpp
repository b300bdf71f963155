/*
 * Keeps a local copy of BlueZ's object tree and drives scanning and peripheral links from it.
 * Signals and replies arrive on the bus thread, change the state under m_mutex and collect
 * reports, which run once the mutex is released because a delivery calls outside code that may
 * come back into the central. Calls from other threads check the state under the same mutex, then
 * post their bus work. A peripheral's attempt number moves on when a link is begun or ended, so
 * work that finishes late can tell that it is out of date.
 */
#include "BluezCentral.h"

#include <algorithm>
#include <exception>
#include <future>
#include <thread>
#include <utility>

#include <sdbus-c++/sdbus-c++.h>

#include "BTLEMsg.h"
#include "BluezBTLEDevice.h"
#include "BluezBus.h"
#include "CommsLog.h"
#include "IDevice.h"
#include <VXCommDeviceFramework/DeviceHandle.h>

namespace VXCommDeviceFramework {

using namespace Bluez;

namespace {

// Sent as the value of events that carry no code of their own.
constexpr int kNoValue = -1;
constexpr const char* kPropertiesInterface = "org.freedesktop.DBus.Properties";
constexpr const char* kObjectManagerInterface = "org.freedesktop.DBus.ObjectManager";
// Bits of the GATT characteristic properties. The last mask joins notify (0x10) and indicate
// (0x20), so a test for non-zero passes when either is offered.
constexpr std::uint8_t kRead = 0x02;
constexpr std::uint8_t kWriteWithoutResponse = 0x04;
constexpr std::uint8_t kNotifyOrIndicate = 0x30;

using Reports = std::vector<std::function<void()>>;
using Interfaces = std::map<std::string, PropertyMap>;

// Must be called without m_mutex: scanner reports take it themselves, and device reports call code
// that may.
void run(const Reports& reports)
{
    for (const auto& report : reports) {
        report();
    }
}

// Cuts the last path element: "/org/bluez/hci0" gives "/org/bluez". A path directly below the
// root, such as "/org", gives an empty string, as does one without a slash. Applied once to a
// characteristic it gives the service, applied twice the device.
std::string parentOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string{} : path.substr(0, slash);
}

std::string describe(const sdbus::Error& error)
{
    return error.getName() + ": " + error.getMessage();
}

} // namespace

// Gives null when the bus cannot be reached or the signal matches cannot be set up. In the second
// case the half-started central is destroyed on the way out, and its destructor stops the bus
// again.
std::shared_ptr<BluezCentral> BluezCentral::create(std::shared_ptr<Clock> clock, Options options)
{
    auto bus = BluezBus::open();
    if (!bus) {
        return nullptr;
    }
    std::shared_ptr<BluezCentral> central(new BluezCentral(std::move(bus), std::move(clock), options));
    try {
        central->start();
    } catch (const sdbus::Error& error) {
        logWarning("BlueZ: cannot follow the system bus ({})", describe(error));
        return nullptr;
    }
    return central;
}

std::shared_ptr<BluezCentral> BluezCentral::create(std::shared_ptr<Clock> clock)
{
    return create(std::move(clock), Options{});
}

// Without a clock from the caller the timers run on the shared steady clock. Nothing is sent on
// the bus here; that begins in start().
BluezCentral::BluezCentral(std::shared_ptr<BluezBus> bus, std::shared_ptr<Clock> clock, Options options)
    : m_options(options), m_bus(std::move(bus)),
      m_timers(std::make_unique<TimerManager>(clock ? std::move(clock) : SteadyClock::shared()))
{}

BluezCentral::~BluezCentral()
{
    // No callback of this central runs after the bus thread has stopped (it is joined unless this
    // runs on it). Bus objects then stay with the connection, which they may not outlive.
    m_bus->shutdown();
    // No lock is needed: the proxies are used on the bus thread only, and that thread has either
    // ended or is the one running this destructor. In the second case a proxy may be in the middle
    // of its own callback, so it is handed over rather than destroyed here.
    for (auto& [path, proxy] : m_proxies) {
        m_bus->keep(std::shared_ptr<sdbus::IProxy>(std::move(proxy)));
    }
    if (m_driver) {
        m_bus->keep(std::shared_ptr<sdbus::IProxy>(std::move(m_driver)));
    }
    for (auto& match : m_matches) {
        m_bus->keep(std::move(match));
    }
    // Timers go after the bus. An action that still fires in between posts to a stopped bus, which
    // drops the task.
    if (!m_timers->isLoopThread()) {
        m_timers->shutdown();
        return;
    }
    // The last owner let go inside a timer action: stop that loop and join it elsewhere.
    m_timers->shutdown();
    std::thread([timers = std::move(m_timers)]() mutable { timers.reset(); }).detach();
}

// Sets up the matches before the first listing is asked for. A change that happens after BlueZ has
// made its list then still arrives as a signal, so the copy of the tree cannot miss it. The
// connection is used directly here, which is allowed only until the loop thread starts.
void BluezCentral::start()
{
    auto& connection = m_bus->connection();
    // Handlers, replies and tasks run on the bus thread, which the destructor stops before anything
    // goes away, so they use the central directly: holding it there could make the bus thread its
    // last owner.
    const auto guarded = [this](void (BluezCentral::*handler)(sdbus::Message&)) {
        return [this, handler](sdbus::Message& message) {
            try {
                (this->*handler)(message);
            } catch (const std::exception& error) {
                logWarning("BlueZ: malformed signal {} ignored ({})", message.getMemberName(), error.what());
            }
        };
    };
    m_matches.emplace_back(
        connection.addMatch("type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
                            "interface='org.freedesktop.DBus',member='NameOwnerChanged',arg0='org.bluez'",
                            guarded(&BluezCentral::onOwnerChanged)));
    m_matches.emplace_back(
        connection.addMatch("type='signal',sender='org.bluez',path='/',interface='org.freedesktop.DBus.ObjectManager',"
                            "member='InterfacesAdded'",
                            guarded(&BluezCentral::onInterfacesAdded)));
    m_matches.emplace_back(
        connection.addMatch("type='signal',sender='org.bluez',path='/',interface='org.freedesktop.DBus.ObjectManager',"
                            "member='InterfacesRemoved'",
                            guarded(&BluezCentral::onInterfacesRemoved)));
    m_matches.emplace_back(
        connection.addMatch("type='signal',sender='org.bluez',interface='org.freedesktop.DBus.Properties',"
                            "member='PropertiesChanged',path_namespace='/org/bluez'",
                            guarded(&BluezCentral::onPropertiesChanged)));
    // The bus daemon has a proxy of its own, apart from the BlueZ ones in m_proxies, because
    // proxy() addresses the BlueZ service.
    m_driver = sdbus::createProxy(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus");
    m_bus->start();
    post([](BluezCentral& central) { central.refresh(); });
}

// The task gets the central as a plain reference and does not keep it alive. This holds because
// tasks run only on the bus thread, which the destructor stops first.
void BluezCentral::post(std::function<void(BluezCentral&)> task)
{
    m_bus->post([this, task = std::move(task)] { task(*this); });
}

// Waits until the tasks posted before it have run, but not for answers to the calls they started.
// On the bus thread it would wait for itself, and after the bus has stopped its task is dropped;
// both cases give false after 20 seconds.
bool BluezCentral::sync()
{
    // Shared with the task, which may run after this call has given up waiting.
    auto done = std::make_shared<std::promise<void>>();
    auto future = done->get_future();
    m_bus->post([done] { done->set_value(); });
    return future.wait_for(std::chrono::seconds{20}) == std::future_status::ready;
}

// ---- Bus thread -------------------------------------------------------------------------------

sdbus::IProxy& BluezCentral::proxy(const std::string& path)
{
    // If creating the proxy throws, the empty slot stays behind and the next call for this path
    // tries again.
    auto& slot = m_proxies[path];
    if (!slot) {
        slot = sdbus::createProxy(m_bus->connection(), kService, path);
    }
    return *slot;
}

void BluezCentral::call(const std::string& path, const char* interface, const char* method,
                        const std::function<void(sdbus::Message&)>& arguments,
                        std::function<void(sdbus::MethodReply*, const sdbus::Error*)> done)
{
    // Sends one asynchronous call; bus thread only. `arguments` runs before this returns, so it
    // may capture locals by reference, while `done` usually runs later and has to own what it
    // uses. `done` gets a reply and no error, or an error and no reply. When the call cannot even
    // be sent, `done` runs at once, inside this function, so callers must not hold m_mutex here.
    try {
        auto& target = path == "/org/freedesktop/DBus" ? *m_driver : proxy(path);
        auto message = target.createMethodCall(interface, method);
        if (arguments) {
            arguments(message);
        }
        // The timeout is passed in microseconds: a callTimeout of 5 s becomes 5000000.
        const auto timeout = static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::microseconds>(m_options.callTimeout).count());
        target.callMethod(
            message,
            [done, method](sdbus::MethodReply& reply, const sdbus::Error* error) {
                // Extracting values from a reply may throw. Caught here, a bad answer costs only
                // itself and does not reach the event loop.
                try {
                    done(error == nullptr ? &reply : nullptr, error);
                } catch (const std::exception& failure) {
                    logWarning("BlueZ: malformed answer to {} ignored ({})", method, failure.what());
                }
            },
            timeout);
    } catch (const sdbus::Error& error) {
        done(nullptr, &error);
    }
}

// Brings the tree in line with whoever owns the BlueZ name now. It runs once at start and again on
// each change of owner. It first asks for the owner, and only if there is one does it ask for the
// objects.
void BluezCentral::refresh()
{
    call(
        "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetNameOwner",
        [](sdbus::Message& message) { message << std::string{kService}; },
        [this](sdbus::MethodReply* reply, const sdbus::Error* error) {
            std::string owner;
            if (reply != nullptr) {
                *reply >> owner;
            } else {
                logInfo("BlueZ is not running ({})", error != nullptr ? describe(*error) : "");
            }
            // Stored before the objects are asked for. Until then fromBluez() compares against the
            // earlier owner, or refuses everything when there was none. The field is used on the
            // bus thread only and needs no lock.
            m_ownerName = owner;
            if (owner.empty()) {
                Reports reports;
                {
                    std::lock_guard guard(m_mutex);
                    // The paths are copied first because removeObject() erases from the very map
                    // being walked. Removing an adapter takes its devices, services and
                    // characteristics along, so the adapters are enough to empty the tree.
                    std::vector<std::string> all;
                    for (const auto& [path, adapter] : m_tree.adapters) {
                        all.push_back(path);
                    }
                    for (const auto& path : all) {
                        removeObject(path, {kAdapterInterface}, reports);
                    }
                    // With no adapter left this clears the chosen one, ends links whose device was
                    // not in the tree and reports power off.
                    updateAdapter(reports);
                }
                run(reports);
                return;
            }
            call("/", kObjectManagerInterface, "GetManagedObjects", {},
                 [this](sdbus::MethodReply* objects, const sdbus::Error* failure) {
                     if (objects != nullptr) {
                         onManagedObjects(*objects);
                     } else if (failure != nullptr) {
                         logWarning("BlueZ: objects not listed ({})", describe(*failure));
                     }
                 });
        });
}

// Replaces the tree by the list, as a difference: vanished objects are removed with their usual
// reports, and the others are merged in. Links to devices that are still listed and connected
// therefore survive.
void BluezCentral::onManagedObjects(sdbus::MethodReply& reply)
{
    std::map<sdbus::ObjectPath, Interfaces> objects;
    reply >> objects;
    if (!reply) {
        logWarning("BlueZ: malformed object list ignored");
        return;
    }
    Reports reports;
    {
        std::lock_guard guard(m_mutex);
        // Objects that are gone from the new list go as if removed, then the list is taken whole.
        std::vector<std::string> gone;
        // Collected first and removed afterwards, since removeObject() changes these maps.
        for (const auto& [path, device] : m_tree.devices) {
            if (!objects.contains(sdbus::ObjectPath{path})) {
                gone.push_back(path);
            }
        }
        for (const auto& [path, adapter] : m_tree.adapters) {
            if (!objects.contains(sdbus::ObjectPath{path})) {
                gone.push_back(path);
            }
        }
        for (const auto& path : gone) {
            removeObject(path, {kDeviceInterface, kAdapterInterface}, reports);
        }
        // On the first list no adapter has been chosen yet, so deviceChanged() returns early and
        // nothing is reported for these devices. Those that carry a signal strength are reported
        // by beginDiscovery() once a scan starts.
        for (auto& [path, interfaces] : objects) {
            addInterfaces(path, interfaces, reports);
        }
        updateAdapter(reports);
    }
    run(reports);
}

// The sender of a message is a unique connection name such as ":1.42", not "org.bluez". It is
// therefore compared with the unique name that GetNameOwner returned. While no owner is known
// every signal is refused; the full list fetched later covers what was skipped.
bool BluezCentral::fromBluez(const sdbus::Message& message) const
{
    // Only the current owner of org.bluez speaks for it.
    return !m_ownerName.empty() && message.getSender() == m_ownerName;
}

void BluezCentral::onOwnerChanged(sdbus::Message& message)
{
    std::string name;
    std::string previous;
    std::string next;
    message >> name >> previous >> next;
    if (!message || name != kService) {
        return;
    }
    logInfo("BlueZ owner changed: '{}' -> '{}'", previous, next);
    // A restart usually shows as two changes, one to an empty name and one to the new owner. Each
    // starts a refresh, which asks for the owner afresh instead of relying on the signal's
    // arguments.
    refresh();
}

void BluezCentral::onInterfacesAdded(sdbus::Message& message)
{
    if (!fromBluez(message)) {
        return;
    }
    sdbus::ObjectPath path;
    Interfaces interfaces;
    message >> path >> interfaces;
    if (!message) {
        logWarning("BlueZ: malformed InterfacesAdded ignored");
        return;
    }
    Reports reports;
    {
        std::lock_guard guard(m_mutex);
        const bool adapter = interfaces.contains(kAdapterInterface);
        addInterfaces(path, interfaces, reports);
        // Only an adapter can alter the choice of adapter or the power state. It is looked at
        // after the merge, when its properties are in the tree.
        if (adapter) {
            updateAdapter(reports);
        }
    }
    run(reports);
}

void BluezCentral::onInterfacesRemoved(sdbus::Message& message)
{
    if (!fromBluez(message)) {
        return;
    }
    sdbus::ObjectPath path;
    std::vector<std::string> interfaces;
    message >> path >> interfaces;
    if (!message) {
        logWarning("BlueZ: malformed InterfacesRemoved ignored");
        return;
    }
    Reports reports;
    {
        std::lock_guard guard(m_mutex);
        // The tree goes first, so that links end and their reports are collected while the
        // addresses can still be looked up. The adapter choice follows, and no longer finds the
        // removed adapter.
        removeObject(path, interfaces, reports);
        if (std::ranges::find(interfaces, kAdapterInterface) != interfaces.end()) {
            updateAdapter(reports);
        }
    }
    // Proxies of objects that are gone are dropped with any call still pending on them.
    std::erase_if(m_proxies, [&path](const auto& entry) {
        // Outside m_mutex, as the proxies belong to the bus thread alone. Removing a device path
        // also drops the proxies of its services and characteristics.
        return entry.first == std::string{path} || isBelow(entry.first, path);
    });
    run(reports);
}

void BluezCentral::onPropertiesChanged(sdbus::Message& message)
{
    if (!fromBluez(message)) {
        return;
    }
    const std::string path = message.getPath();
    std::string interface;
    PropertyMap changed;
    std::vector<std::string> invalidated;
    message >> interface >> changed >> invalidated;
    if (!message) {
        logWarning("BlueZ: malformed PropertiesChanged on {} ignored", path);
        return;
    }
    Reports reports;
    {
        std::lock_guard guard(m_mutex);
        if (interface == kAdapterInterface) {
            // A change to an object that is not in the tree is ignored. Properties alone do not
            // create a record, since they may lack the rest of its data.
            if (const auto found = m_tree.adapters.find(path); found != m_tree.adapters.end()) {
                apply(found->second, changed, invalidated);
                updateAdapter(reports);
            }
        } else if (interface == kDeviceInterface) {
            if (const auto found = m_tree.devices.find(path); found != m_tree.devices.end()) {
                // Read before apply() overwrites them: deviceChanged() needs the old values to
                // tell a change from a repeat.
                const bool wasConnected = found->second.connected;
                const bool wasResolved = found->second.servicesResolved;
                const bool advertised = apply(found->second, changed, invalidated);
                deviceChanged(path, advertised, wasConnected, wasResolved, reports);
            }
        } else if (interface == kGattCharacteristicInterface) {
            if (const auto found = m_tree.characteristics.find(path); found != m_tree.characteristics.end()) {
                apply(found->second, changed, invalidated);
                // The value is taken from the signal and not from the record, so two equal
                // notifications in a row are both reported.
                if (auto value = valueOf(changed)) {
                    valueChanged(path, std::move(*value), reports);
                }
            }
        }
    }
    run(reports);
}

// Merges an object's interfaces into the tree, creating records as needed; m_mutex must be held.
// Interfaces other than the four handled here are skipped.
void BluezCentral::addInterfaces(const std::string& path, Interfaces& interfaces, Reports& reports)
{
    for (auto& [interface, properties] : interfaces) {
        if (interface == kAdapterInterface) {
            apply(m_tree.adapters[path], properties, {});
        } else if (interface == kDeviceInterface) {
            // Asked before the next line, which creates the record. A device seen for the first
            // time counts as an advertisement; one already known, for example in a repeated
            // listing, does not.
            const bool known = m_tree.devices.contains(path);
            DeviceRecord& record = m_tree.devices[path];
            const bool wasConnected = record.connected;
            const bool wasResolved = record.servicesResolved;
            apply(record, properties, {});
            if (record.address.empty()) {
                // Nothing can name such a device, so nothing can use it.
                logWarning("BlueZ: device {} without an address ignored", path);
                // The reference to the record is dead after this, and deviceChanged() requires the
                // path to be present, so the loop moves on at once.
                m_tree.devices.erase(path);
                continue;
            }
            deviceChanged(path, !known, wasConnected, wasResolved, reports);
        } else if (interface == kGattServiceInterface) {
            apply(m_tree.services[path], properties, {});
        } else if (interface == kGattCharacteristicInterface) {
            apply(m_tree.characteristics[path], properties, {});
        }
    }
}

// Removes an object, and what lies below it, according to the interfaces that went away; m_mutex
// must be held. Adapter and device removals clear everything underneath and end here. A GATT
// removal goes on to the last loop, which forgets subscriptions on the vanished characteristics,
// so that a later subscribe sends StartNotify again.
void BluezCentral::removeObject(const std::string& path, const std::vector<std::string>& interfaces, Reports& reports)
{
    const auto has = [&interfaces](const char* name) {
        return std::ranges::find(interfaces, name) != interfaces.end();
    };
    const auto dropBelow = [&path](auto& records) {
        std::erase_if(records,
                      [&path](const auto& entry) { return entry.first == path || isBelow(entry.first, path); });
    };
    // Ends the link of one device and queues its disconnect event. It finds the peripheral through
    // the address in the device record, so it has to run before that record is dropped. An idle
    // link or a peripheral without owner yields no event, which keeps a device that had already
    // disconnected from being reported twice.
    const auto endDevice = [this, &reports](const std::string& devicePath) {
        const auto address = addressOfDevice(devicePath);
        const auto found = m_peripherals.find(lowercaseIdentifier(address));
        if (found == m_peripherals.end() || !found->second.owner || !endLink(found->second)) {
            return;
        }
        reports.push_back([owner = found->second.owner] {
            owner->connected.store(false);
            deliver(owner, [](IDevice& device) { device.deviceEvent(NATIVE_EVENT_DISCONNECTED, kNoValue); });
        });
    };
    if (has(kAdapterInterface)) {
        // An adapter may go without its devices being removed first.
        for (const auto& [devicePath, device] : m_tree.devices) {
            if (isBelow(devicePath, path)) {
                endDevice(devicePath);
            }
        }
        dropBelow(m_tree.adapters);
        dropBelow(m_tree.devices);
        dropBelow(m_tree.services);
        dropBelow(m_tree.characteristics);
        return;
    }
    if (has(kDeviceInterface)) {
        // The order matters: after the next line the address is gone and the link could no longer
        // be found.
        endDevice(path);
        dropBelow(m_tree.devices);
        dropBelow(m_tree.services);
        dropBelow(m_tree.characteristics);
        return;
    }
    if (has(kGattServiceInterface)) {
        dropBelow(m_tree.services);
        dropBelow(m_tree.characteristics);
    }
    // Only this one entry goes, since the tree keeps nothing below a characteristic.
    if (has(kGattCharacteristicInterface)) {
        m_tree.characteristics.erase(path);
    }
    for (auto& [address, state] : m_peripherals) {
        std::erase_if(state.subscribed, [&path](const std::string& characteristic) {
            return characteristic == path || isBelow(characteristic, path);
        });
    }
}

// Turns a change of a device record into reports: a discovery while scanning, then a connect, a
// disconnect or the resolved services for the peripheral's owner. Needs m_mutex and a path present
// in the tree. Callers pass the state before the change; connect() passes false throughout to have
// an existing connection treated as new.
void BluezCentral::deviceChanged(const std::string& path, bool advertised, bool wasConnected, bool wasResolved,
                                 Reports& reports)
{
    // Devices of an adapter that is not in use stay in the tree but cause no reports.
    if (m_adapterPath.empty() || !isBelow(path, m_adapterPath)) {
        return;
    }
    const DeviceRecord& record = m_tree.devices.at(path);
    // A signal strength is required because discoveryReport() reads it unchecked. A device that
    // BlueZ merely remembers has none and is not in range.
    if (advertised && m_discovering && record.rssi) {
        if (auto report = discoveryReport(path)) {
            reports.push_back(std::move(report));
        }
    }
    const auto found = m_peripherals.find(lowercaseIdentifier(record.address));
    if (found == m_peripherals.end() || !found->second.owner) {
        return;
    }
    PeripheralState& state = found->second;
    const auto owner = state.owner;
    // Only an attach that is waiting takes the connection. If another program connects the device
    // while the link is idle, nothing is reported.
    if (!wasConnected && record.connected && state.link == LinkState::connecting) {
        state.link = LinkState::connected;
        reports.push_back([owner] {
            owner->connected.store(true);
            logInfo("Device {} connected successfully", owner->identifier);
            deliver(owner, [](IDevice& device) { device.deviceEvent(NATIVE_EVENT_CONNECTED, kNoValue); });
        });
    } else if (wasConnected && !record.connected && endLink(state)) {
        // endLink() is false when detach() has already ended the link. The drop BlueZ then signals
        // is not reported here, because the confirmation in detach() does that.
        reports.push_back([owner] {
            owner->connected.store(false);
            logInfo("Device {} disconnected", owner->identifier);
            deliver(owner, [](IDevice& device) { device.deviceEvent(NATIVE_EVENT_DISCONNECTED, kNoValue); });
        });
        return;
    }
    // Covers services that are resolved after they were asked for. When they were resolved earlier
    // there is no change to see, and the task posted by discoverServices() reports them.
    // servicesReport() clears wantServices, so one request gives one report.
    if (record.servicesResolved && !wasResolved && state.wantServices && state.link == LinkState::connected) {
        reports.push_back(servicesReport(path, state));
    }
}

// Reports a notified value; m_mutex must be held. The owner is found upwards: for
// ".../dev_X/service1/char2" the service is ".../dev_X/service1" and the device ".../dev_X".
void BluezCentral::valueChanged(const std::string& path, std::vector<std::uint8_t> value, Reports& reports)
{
    const auto servicePath = parentOf(path);
    const auto service = m_tree.services.find(servicePath);
    const auto characteristic = m_tree.characteristics.find(path);
    if (service == m_tree.services.end() || characteristic == m_tree.characteristics.end()) {
        return;
    }
    const auto found = m_peripherals.find(lowercaseIdentifier(addressOfDevice(parentOf(servicePath))));
    // Values of characteristics this link has not subscribed are dropped here. A plain read is
    // answered from its own reply in read(), so it does not depend on this path.
    if (found == m_peripherals.end() || !found->second.owner || found->second.link != LinkState::connected ||
        !found->second.subscribed.contains(path)) {
        return;
    }
    reports.push_back([owner = found->second.owner, service = service->second.uuid, uuid = characteristic->second.uuid,
                       value = std::move(value)] {
        // Built when the report runs, from the bytes the report owns, because the record may have
        // changed or gone by then.
        const BTLEMsg message(service, uuid, value.data(), static_cast<int>(value.size()), false);
        deliver(owner, [&message](IDevice& device) { device.incomingMsg(message); });
    });
}

// Chooses the adapter and follows its power state; m_mutex must be held. The choice is sticky:
// with hci0 and hci1 present and hci0 in use, removing hci0 moves to hci1, and a returning hci0
// does not take over again.
void BluezCentral::updateAdapter(Reports& reports)
{
    // The first adapter is the one in use, until it goes away.
    std::string chosen = m_tree.adapters.contains(m_adapterPath) ? m_adapterPath : std::string{};
    if (chosen.empty() && !m_tree.adapters.empty()) {
        chosen = m_tree.adapters.begin()->first;
    }
    const bool powered = !chosen.empty() && m_tree.adapters.at(chosen).powered;
    const bool changedAdapter = chosen != m_adapterPath;
    const bool wasPowered = m_poweredOn.load();
    if (changedAdapter || !powered) {
        // Links and discovery of an adapter that went away or off are over.
        for (auto& [address, state] : m_peripherals) {
            // Links that removeObject() has already ended are idle by now, so endLink() is false
            // and they are not reported a second time.
            if (state.owner && endLink(state)) {
                reports.push_back([owner = state.owner] {
                    owner->connected.store(false);
                    deliver(owner, [](IDevice& device) { device.deviceEvent(NATIVE_EVENT_DISCONNECTED, kNoValue); });
                });
            }
        }
        m_discovering = false;
    }
    m_adapterPath = chosen;
    // m_reportedPower is false until the first report. An adapter that is off, or absent, at start
    // is therefore reported once, although "off" equals the initial state.
    if (m_reportedPower && powered == wasPowered) {
        return;
    }
    m_reportedPower = true;
    m_poweredOn.store(powered);
    reports.push_back([this, powered] {
        logDebug("BTLE powered on? {}", powered);
        deliverScanner([powered](ScannerLink& scanner) { scanner.power(powered); });
    });
}

// Starts a discovery on the bus thread in two chained calls, the filter and then the start. A
// refused filter is only logged and the discovery starts without it.
void BluezCentral::beginDiscovery()
{
    std::string adapter;
    Reports seen;
    {
        std::lock_guard guard(m_mutex);
        // Checked again because the scan may have been stopped, or the adapter lost, between
        // startScanning() and this task.
        if (!m_scanWanted || !m_discovering || m_adapterPath.empty()) {
            return;
        }
        // Copied so that both calls go to the same adapter, even if another is chosen while the
        // filter is pending.
        adapter = m_adapterPath;
        // Devices BlueZ heard in a discovery that is already running (another program's) carry a
        // signal strength and may not change enough to be announced again: they are in range now.
        for (const auto& [path, record] : m_tree.devices) {
            if (record.rssi && isBelow(path, adapter)) {
                if (auto report = discoveryReport(path)) {
                    seen.push_back(std::move(report));
                }
            }
        }
    }
    run(seen);
    // Low energy only, and every advertisement reported (advertising-only devices keep their data
    // moving), not just the first.
    call(
        adapter, kAdapterInterface, "SetDiscoveryFilter",
        [](sdbus::Message& message) {
            message << std::map<std::string, sdbus::Variant>{{"Transport", sdbus::Variant{std::string{"le"}}},
                                                             {"DuplicateData", sdbus::Variant{true}}};
        },
        [this, adapter](sdbus::MethodReply*, const sdbus::Error* filterError) {
            if (filterError != nullptr) {
                logWarning("BlueZ: discovery filter refused ({})", describe(*filterError));
            }
            call(adapter, kAdapterInterface, "StartDiscovery", {},
                 [this](sdbus::MethodReply*, const sdbus::Error* error) {
                     // InProgress means that a discovery is already running, which serves just as
                     // well, so it counts as started.
                     if (error == nullptr || error->getName() == "org.bluez.Error.InProgress") {
                         return;
                     }
                     logWarning("BlueZ: discovery not started ({})", describe(*error));
                     {
                         std::lock_guard guard(m_mutex);
                         // Cleared before the scanner hears of the failure, so a stopScanning()
                         // made in answer sends no StopDiscovery.
                         m_discovering = false;
                     }
                     deliverScanner([](ScannerLink& scanner) { scanner.scanFailed(); });
                 });
        });
}

// Carries out one attach on the bus thread. It acts only while the peripheral still belongs to
// this link, the attempt number is unchanged and the link is still connecting. A detach or a newer
// attach breaks one of these, and the task then does nothing.
void BluezCentral::connect(const std::shared_ptr<NativeLink>& native, std::uint64_t attempt)
{
    std::string path;
    Reports reports;
    {
        std::lock_guard guard(m_mutex);
        const auto found = m_peripherals.find(lowercaseIdentifier(native->identifier));
        if (found == m_peripherals.end() || found->second.owner != native || found->second.attempt != attempt ||
            found->second.link != LinkState::connecting) {
            return;
        }
        path = devicePathOf(native->identifier);
        if (path.empty()) {
            found->second.link = LinkState::idle;
            reports.push_back([native] {
                logInfo("Failed to connect to device {}: unknown to BlueZ", native->identifier);
                deliver(native, [](IDevice& device) { device.deviceEvent(NATIVE_EVENT_CONNECTION_FAILED, kNoValue); });
            });
        } else if (m_tree.devices.at(path).connected) {
            // Already linked (by an earlier session): take it as it is.
            deviceChanged(path, false, false, false, reports);
        }
    }
    // A report means that the attempt is already decided, as failed or as connected, so BlueZ is
    // not asked to connect.
    if (!reports.empty()) {
        run(reports);
        return;
    }
    call(path, kDeviceInterface, "Connect", {},
         [this, native, attempt, path](sdbus::MethodReply*, const sdbus::Error* error) {
             Reports outcome;
             {
                 std::lock_guard guard(m_mutex);
                 const auto found = m_peripherals.find(lowercaseIdentifier(native->identifier));
                 // The connect signal may come before or after this answer. Whichever is first
                 // moves the link from connecting to connected, and the other finds it no longer
                 // connecting, so CONNECTED is reported once.
                 if (found == m_peripherals.end() || found->second.owner != native ||
                     found->second.attempt != attempt || found->second.link != LinkState::connecting) {
                     return; // connected meanwhile, or a later attempt or a detach took over
                 }
                 if (error != nullptr) {
                     found->second.link = LinkState::idle;
                     outcome.push_back([native, reason = describe(*error)] {
                         logInfo("Failed to connect to device {} ({})", native->identifier, reason);
                         deliver(native,
                                 [](IDevice& device) { device.deviceEvent(NATIVE_EVENT_CONNECTION_FAILED, kNoValue); });
                     });
                 } else if (const auto device = m_tree.devices.find(path);
                            device != m_tree.devices.end() && device->second.connected) {
                     // BlueZ has answered and the tree already shows the device connected, so the
                     // link is taken up here without waiting for another signal.
                     deviceChanged(path, false, false, false, outcome);
                 }
                 // Otherwise the link is reported when BlueZ says it is up (or the attach times out).
             }
             run(outcome);
         });
}

// Ends an attach that is still pending when its timer fires. For example, if attempt 3 was
// followed by a detach and a new attach, the number has moved past 3, and the timer of attempt 3
// leaves the new one alone.
void BluezCentral::connectTimeout(const std::shared_ptr<NativeLink>& native, std::uint64_t attempt)
{
    {
        std::lock_guard guard(m_mutex);
        const auto found = m_peripherals.find(lowercaseIdentifier(native->identifier));
        if (found == m_peripherals.end() || found->second.owner != native || found->second.attempt != attempt ||
            found->second.link != LinkState::connecting) {
            return;
        }
    }
    logDebug("BlueZ device {} did not connect in time", native->identifier);
    // Called after the mutex is released, since detach() takes it itself. The device gets
    // DISCONNECTED and not CONNECTION_FAILED.
    detach(native, false);
}

// ---- Any thread -------------------------------------------------------------------------------

void BluezCentral::setScanner(std::shared_ptr<ScannerLink> scanner)
{
    std::lock_guard guard(m_mutex);
    m_scanner = std::move(scanner);
}

// Once this returns, no report reaches the scanner. Taking its delivery lock waits for a report in
// progress, and one that fetched the pointer earlier finds alive false. The two locks are taken
// one after the other, not nested, because reports run with the delivery lock held and may need
// m_mutex.
void BluezCentral::removeScanner()
{
    std::shared_ptr<ScannerLink> scanner;
    {
        std::lock_guard guard(m_mutex);
        scanner = std::exchange(m_scanner, nullptr);
    }
    if (scanner) {
        std::lock_guard delivery(scanner->delivery);
        scanner->alive = false;
    }
}

// True means only that the scan was requested. If BlueZ refuses to start it, the scanner hears of
// that later through scanFailed().
bool BluezCentral::startScanning()
{
    {
        std::lock_guard guard(m_mutex);
        if (!m_poweredOn.load() || m_adapterPath.empty()) {
            return false;
        }
        m_scanWanted = true;
        m_discovering = true; // what BlueZ reports from now on is a discovery
    }
    post([](BluezCentral& central) { central.beginDiscovery(); });
    return true;
}

void BluezCentral::stopScanning()
{
    std::string adapter;
    {
        std::lock_guard guard(m_mutex);
        m_scanWanted = false;
        // Nothing is sent when no discovery is marked as running, for instance after a failed
        // start or after the adapter went off.
        if (!std::exchange(m_discovering, false)) {
            return;
        }
        adapter = m_adapterPath;
    }
    // The adapter is carried along because another may be in use by the time the task runs.
    post([adapter](BluezCentral& central) {
        central.call(adapter, kAdapterInterface, "StopDiscovery", {},
                     [](sdbus::MethodReply*, const sdbus::Error* error) {
                         if (error != nullptr) {
                             logDebug("BlueZ: discovery not stopped ({})", describe(*error));
                         }
                     });
    });
}

// Gives null for text that is not an address and for a device BlueZ does not list under the
// adapter in use. Such a device must be discovered first.
std::unique_ptr<INativeBTLEDevice> BluezCentral::makeNative(const std::string& identifier)
{
    if (!isAddress(identifier)) {
        return nullptr;
    }
    {
        std::lock_guard guard(m_mutex);
        if (devicePathOf(identifier).empty()) {
            return nullptr;
        }
    }
    return std::make_unique<BluezBTLEDevice>(shared_from_this(), identifier);
}

// Claims the peripheral for this link and starts an attempt; the work itself happens on the bus
// thread. The device is held as a plain pointer that only release() clears, not detach(), so it
// must stay valid until then.
void BluezCentral::attach(const std::shared_ptr<NativeLink>& native, IDevice& device)
{
    if (!native->alive.load()) {
        return;
    }
    // Stored before anything is posted, since a report that finds no device is dropped.
    native->device.store(&device);
    logDebug("Connecting device {}", device.getId());
    std::uint64_t attempt = 0;
    bool up = false;
    {
        std::lock_guard guard(m_mutex);
        PeripheralState& state = m_peripherals[lowercaseIdentifier(native->identifier)];
        if (state.owner != native) {
            // A new attach takes the peripheral over; an earlier object's link ends silently.
            endLink(state);
            if (state.owner) {
                state.owner->connected.store(false);
            }
            state.owner = native;
        }
        // Each attach gets a new number, even on the same link. If the number was 5, this attach
        // runs as 6, and timers or answers that carry 5 no longer match.
        attempt = ++state.attempt;
        up = state.link == LinkState::connected;
        if (!up) {
            state.link = LinkState::connecting;
        }
    }
    if (up) {
        // The link is already up. The event is still posted rather than sent from here, so that
        // the device hears it on the bus thread as it does for a new connection.
        post([native](BluezCentral&) {
            deliver(native, [](IDevice& target) { target.deviceEvent(NATIVE_EVENT_CONNECTED, kNoValue); });
        });
    } else {
        post([native, attempt](BluezCentral& central) { central.connect(native, attempt); });
    }
    // Each attempt has its own timeout, which can end only that attempt.
    m_timers->addTimer(m_options.connectTimeout, [this, native, attempt] {
        // Timers stop after the bus thread, so this central is still whole here.
        post([native, attempt](BluezCentral& central) { central.connectTimeout(native, attempt); });
    });
}

// Ends the link in two stages: DISCONNECTED goes out at once, and again when BlueZ has answered
// the Disconnect call. `fromDevice` is false for a timeout, where the event goes through deliver()
// because the bus thread does not know whether the device still exists. Without an attached device
// nothing happens.
void BluezCentral::detach(const std::shared_ptr<NativeLink>& native, bool fromDevice)
{
    IDevice* attached = native->device.load();
    if (attached == nullptr || !native->alive.load()) {
        return;
    }
    if (fromDevice) {
        logDebug("BluezBTLEDevice::detach() {}", attached->getId());
    } else {
        logDebug("BluezBTLEDevice::detach() {}", native->identifier);
    }
    bool linked = false;
    std::uint64_t attempt = 0;
    std::string path;
    {
        std::lock_guard guard(m_mutex);
        if (const auto found = m_peripherals.find(lowercaseIdentifier(native->identifier));
            found != m_peripherals.end() && found->second.owner == native) {
            linked = endLink(found->second);
            // Read after endLink(), which has raised it. If the link ran as 6, this is 7. A new
            // attach before BlueZ answers makes it 8, and the confirmation for 7 then says
            // nothing.
            attempt = found->second.attempt;
            path = devicePathOf(native->identifier);
        }
    }
    if (fromDevice) {
        // The device is alive while it calls; it may hold its own lock, so no delivery lock here.
        attached->deviceEvent(NATIVE_EVENT_DISCONNECTED, kNoValue);
    } else {
        deliver(native, [](IDevice& device) { device.deviceEvent(NATIVE_EVENT_DISCONNECTED, kNoValue); });
    }
    // An idle link has nothing to cancel, so the one event already sent is all the device gets.
    if (!linked) {
        return;
    }
    // BlueZ confirms the cancelled link later; the confirmation is reported unless a new attach
    // has begun meanwhile.
    post([native, attempt, path](BluezCentral& central) {
        // Runs on success and on error alike: either way the link is over for the device.
        auto confirm = [&central, native, attempt](sdbus::MethodReply*, const sdbus::Error*) {
            {
                std::lock_guard guard(central.m_mutex);
                const auto found = central.m_peripherals.find(lowercaseIdentifier(native->identifier));
                if (found == central.m_peripherals.end() || found->second.owner != native ||
                    found->second.attempt != attempt) {
                    return;
                }
            }
            native->connected.store(false);
            deliver(native, [](IDevice& device) { device.deviceEvent(NATIVE_EVENT_DISCONNECTED, kNoValue); });
        };
        // The device has left the tree, so there is nobody to send the call to, and the end is
        // confirmed directly.
        if (path.empty()) {
            confirm(nullptr, nullptr);
            return;
        }
        central.call(path, kDeviceInterface, "Disconnect", {}, confirm);
    });
}

// Cuts the link off from its device for good, then gives up the peripheral. The delivery lock
// comes first: it waits for a report in progress, and later reports see alive false, so the device
// may be destroyed afterwards.
void BluezCentral::release(const std::shared_ptr<NativeLink>& native)
{
    {
        std::lock_guard delivery(native->delivery);
        native->alive.store(false);
        native->device.store(nullptr);
    }
    std::string path;
    {
        std::lock_guard guard(m_mutex);
        const auto found = m_peripherals.find(lowercaseIdentifier(native->identifier));
        if (found != m_peripherals.end() && found->second.owner == native) {
            // Only a link that was connecting or connected needs a Disconnect. Without one the
            // path stays empty and nothing is sent.
            if (endLink(found->second)) {
                path = devicePathOf(native->identifier);
            }
            // Entries stay in the map without an owner, which keeps the attempt number rising. A
            // later link to the same address cannot be mistaken for this one.
            found->second.owner = nullptr;
        }
    }
    native->connected.store(false);
    if (!path.empty()) {
        // No link is left open behind an object that no longer exists.
        post([path](BluezCentral& central) {
            central.call(path, kDeviceInterface, "Disconnect", {}, [](sdbus::MethodReply*, const sdbus::Error*) {});
        });
    }
}

void BluezCentral::discoverServices(const std::shared_ptr<NativeLink>& native)
{
    logDebug("getAllServices()");
    std::uint64_t attempt = 0;
    {
        std::lock_guard guard(m_mutex);
        PeripheralState* state = linkedState(native, false);
        if (state == nullptr) {
            logDebug("BluezBTLEDevice::getAllServices() failed: {} not connected", native->identifier);
            return;
        }
        // Set before the task is posted. If the services are resolved in between, deviceChanged()
        // reports them and clears the flag, and the task then returns without a second report.
        state->wantServices = true;
        attempt = state->attempt;
    }
    // BlueZ resolves the services itself after connecting; they are reported once it has.
    post([native, attempt](BluezCentral& central) {
        std::function<void()> report;
        {
            std::lock_guard guard(central.m_mutex);
            PeripheralState* state = central.linkedState(native, false);
            const auto path = central.devicePathOf(native->identifier);
            if (state == nullptr || state->attempt != attempt || !state->wantServices || path.empty() ||
                !central.m_tree.devices.at(path).servicesResolved) {
                return;
            }
            report = central.servicesReport(path, *state);
        }
        report();
    });
}

// Checks the link and the read property at once, then reads on the bus thread. The device gets the
// value as an incoming message under the UUIDs it asked for. A failed read is only logged and
// causes no event.
void BluezCentral::read(const std::shared_ptr<NativeLink>& native, const std::string& service,
                        const std::string& characteristic)
{
    std::string path;
    std::uint64_t attempt = 0;
    {
        std::lock_guard guard(m_mutex);
        PeripheralState* state = linkedState(native, true);
        path = state != nullptr ? characteristicPath(devicePathOf(native->identifier), service, characteristic) : "";
        // The property lookup is reached only with a path that characteristicPath() has just found
        // in the tree under this same lock, so at() does not throw.
        if (path.empty() || (m_tree.characteristics.at(path).properties & kRead) == 0) {
            logDebug("BluezBTLEDevice::readCharacteristic() failed");
            return;
        }
        attempt = state->attempt;
    }
    post([native, attempt, path, service, characteristic](BluezCentral& central) {
        central.call(
            path, kGattCharacteristicInterface, "ReadValue",
            [](sdbus::Message& message) { message << std::map<std::string, sdbus::Variant>{}; },
            [&central, native, attempt, service, characteristic](sdbus::MethodReply* reply, const sdbus::Error* error) {
                if (reply == nullptr) {
                    logInfo("Failed to read characteristic in {} ({})", native->identifier,
                            error != nullptr ? describe(*error) : "");
                    return;
                }
                std::vector<std::uint8_t> value;
                *reply >> value;
                if (!*reply) {
                    logWarning("BlueZ: malformed value of {} ignored", characteristic);
                    return;
                }
                {
                    // The link may have ended, or a new one begun, while BlueZ was reading. The
                    // value then belongs to an earlier session and is dropped.
                    std::lock_guard guard(central.m_mutex);
                    const PeripheralState* state = central.linkedState(native, true);
                    if (state == nullptr || state->attempt != attempt) {
                        return;
                    }
                }
                const BTLEMsg message(service, characteristic, value.data(), static_cast<int>(value.size()), false);
                deliver(native, [&message](IDevice& device) { device.incomingMsg(message); });
            });
    });
}

// Serves notifications and indications alike: StartNotify covers both, and `operation` serves only
// the log. The device gets no event for the result.
void BluezCentral::subscribe(const std::shared_ptr<NativeLink>& native, const std::string& service,
                             const std::string& characteristic, const char* operation)
{
    std::string path;
    std::uint64_t attempt = 0;
    {
        std::lock_guard guard(m_mutex);
        PeripheralState* state = linkedState(native, true);
        path = state != nullptr ? characteristicPath(devicePathOf(native->identifier), service, characteristic) : "";
        if (path.empty() || (m_tree.characteristics.at(path).properties & kNotifyOrIndicate) == 0) {
            logDebug("BluezBTLEDevice::{}() failed", operation);
            return;
        }
        // Entered before StartNotify is sent, because valueChanged() drops values of paths not in
        // this set and the first may arrive before the answer. A second request for the same
        // characteristic finds the entry and sends nothing.
        if (!state->subscribed.insert(path).second) {
            return;
        }
        attempt = state->attempt;
    }
    post([native, attempt, path](BluezCentral& central) {
        central.call(path, kGattCharacteristicInterface, "StartNotify", {},
                     [&central, native, attempt, path](sdbus::MethodReply*, const sdbus::Error* error) {
                         if (error == nullptr) {
                             logDebug("Characteristic subscribed");
                             return;
                         }
                         logInfo("Failed to subscribe characteristic in {} ({})", native->identifier, describe(*error));
                         std::lock_guard guard(central.m_mutex);
                         if (PeripheralState* state = central.linkedState(native, true);
                             state != nullptr && state->attempt == attempt) {
                             // Taken back after a refusal, so that the device can try again. A
                             // later attempt has a set of its own, which this must not touch.
                             state->subscribed.erase(path);
                         }
                     });
    });
}

// True means that the write was queued, not that it was carried out. A write with response is
// followed by WRITE_DONE or WRITE_FAILED while the link lasts; one without response gives no
// event, not even on error.
bool BluezCentral::write(const std::shared_ptr<NativeLink>& native, const BTLEMsg& message)
{
    const bool withResponse = message.requiresResponse();
    std::string path;
    std::uint64_t attempt = 0;
    {
        std::lock_guard guard(m_mutex);
        PeripheralState* state = linkedState(native, true);
        path = state != nullptr
                   ? characteristicPath(devicePathOf(native->identifier), message.service(), message.characteristic())
                   : "";
        if (path.empty()) {
            logDebug("BluezBTLEDevice::writeCharacteristic() failed");
            return false;
        }
        if (!withResponse && (m_tree.characteristics.at(path).properties & kWriteWithoutResponse) == 0) {
            // Nothing would ever answer such a write: it is not started.
            logDebug("BluezBTLEDevice::writeCharacteristic() {} takes no write without response",
                     message.characteristic());
            return false;
        }
        attempt = state->attempt;
    }
    const auto span = message.bytes();
    // Copied because the task runs after this call has returned, when the caller's message may be
    // gone.
    std::vector<std::uint8_t> bytes(span.begin(), span.end());
    post([native, attempt, path, bytes = std::move(bytes), withResponse](BluezCentral& central) {
        central.call(
            path, kGattCharacteristicInterface, "WriteValue",
            [&bytes, withResponse](sdbus::Message& call) {
                call << bytes
                     << std::map<std::string, sdbus::Variant>{
                            {"type", sdbus::Variant{std::string{withResponse ? "request" : "command"}}}};
            },
            [&central, native, attempt, withResponse](sdbus::MethodReply*, const sdbus::Error* error) {
                if (error != nullptr) {
                    logInfo("Failed to write characteristic in {} ({})", native->identifier, describe(*error));
                } else {
                    logDebug("Characteristic written");
                }
                if (!withResponse) {
                    return;
                }
                {
                    std::lock_guard guard(central.m_mutex);
                    const PeripheralState* state = central.linkedState(native, true);
                    if (state == nullptr || state->attempt != attempt) {
                        return;
                    }
                }
                // A refused write is reported as such, never as done.
                const int code = error != nullptr ? attErrorOf(error->getName(), error->getMessage()) : kNoValue;
                deliver(native, [error, code](IDevice& device) {
                    device.deviceEvent(error != nullptr ? NATIVE_EVENT_WRITE_FAILED : NATIVE_EVENT_WRITE_DONE, code);
                });
            });
    });
    return true;
}

// ---- Under m_mutex ----------------------------------------------------------------------------

BluezCentral::PeripheralState* BluezCentral::linkedState(const std::shared_ptr<NativeLink>& native,
                                                         bool requireDiscovered)
{
    // Gives the state only if this link owns the peripheral and is connected and, when asked, has
    // its services discovered; null otherwise. The pointer is for use under the m_mutex hold in
    // which it was obtained. Later steps look the state up again and compare the attempt number.
    const auto found = m_peripherals.find(lowercaseIdentifier(native->identifier));
    if (found == m_peripherals.end() || found->second.owner != native || found->second.link != LinkState::connected) {
        return nullptr;
    }
    if (requireDiscovered && !found->second.discovered) {
        return nullptr;
    }
    return &found->second;
}

// Finds the device by address, ignoring case, and only under the adapter in use, since another
// adapter may know the same device. An empty result means that BlueZ has no such device there; any
// other is present in the tree as long as the mutex is held.
std::string BluezCentral::devicePathOf(const std::string& address) const
{
    if (m_adapterPath.empty()) {
        return {};
    }
    const auto wanted = lowercaseIdentifier(address);
    for (const auto& [path, record] : m_tree.devices) {
        if (isBelow(path, m_adapterPath) && lowercaseIdentifier(record.address) == wanted) {
            return path;
        }
    }
    return {};
}

std::string BluezCentral::characteristicPath(const std::string& devicePath, const std::string& service,
                                             const std::string& characteristic) const
{
    if (devicePath.empty()) {
        return {};
    }
    // The first service with that UUID, then its first characteristic with that UUID, in handle
    // order (BlueZ names its objects by handle).
    for (const auto& [servicePath, record] : m_tree.services) {
        if (!isBelow(servicePath, devicePath) || record.uuid != service) {
            continue;
        }
        for (const auto& [path, entry] : m_tree.characteristics) {
            if (parentOf(path) == servicePath && entry.uuid == characteristic) {
                return path;
            }
        }
        // The search ends with the first matching service. If that one lacks the characteristic
        // the result is empty, even if a second service with the same UUID has it.
        return {};
    }
    return {};
}

std::string BluezCentral::addressOfDevice(const std::string& devicePath) const
{
    const auto found = m_tree.devices.find(devicePath);
    return found != m_tree.devices.end() ? found->second.address : std::string{};
}

// Puts a link back to idle and tells whether there was one to end. A connected link at attempt 3
// gives true and moves to 4; a second call gives false and stays at 4. The owner and its
// `connected` flag are left alone, so callers reset that flag themselves.
bool BluezCentral::endLink(PeripheralState& state)
{
    state.subscribed.clear();
    state.discovered = false;
    state.wantServices = false;
    const bool wasLinked = state.link != LinkState::idle;
    state.link = LinkState::idle;
    if (wasLinked) {
        ++state.attempt; // pending completions of the ended link do nothing
    }
    return wasLinked;
}

// Prepares the report of one advertisement; the caller holds m_mutex and has checked that the
// signal strength is set. An empty function means that there is nothing to report, so callers test
// it before queuing.
std::function<void()> BluezCentral::discoveryReport(const std::string& devicePath)
{
    const DeviceRecord& record = m_tree.devices.at(devicePath);
    // Neither a name nor a service: nothing a stack could use.
    if (record.name.empty() && record.serviceUuids.empty()) {
        return {};
    }
    // A copy, because the report runs after the mutex is released, when the record may already
    // have changed.
    Advertisement advertisement{record.address, record.name, *record.rssi, record.serviceUuids,
                                record.manufacturerData};
    return [this, advertisement = std::move(advertisement)] {
        deliverScanner([&](ScannerLink& scanner) {
            // Made under the scanner's lock: its adapter, which owns this central, outlives the call.
            auto self = weak_from_this().lock();
            // The last owner has let go and the destructor is about to run or running. A device
            // object made now would have no central to hold.
            if (!self) {
                return;
            }
            scanner.discovery(advertisement,
                              std::make_unique<BluezBTLEDevice>(std::move(self), advertisement.identifier));
        });
    };
}

// Collects the services and characteristics of a device for its owner; m_mutex must be held for
// the call, but not when the returned report runs. Entries whose UUID is not known are left out.
std::function<void()> BluezCentral::servicesReport(const std::string& devicePath, PeripheralState& state)
{
    struct Found {
        std::string service;
        std::string uuid;
        std::uint8_t properties;
    };
    std::vector<std::string> services;
    std::vector<Found> characteristics;
    for (const auto& [servicePath, service] : m_tree.services) {
        if (!isBelow(servicePath, devicePath) || service.uuid.empty()) {
            continue;
        }
        services.push_back(service.uuid);
        for (const auto& [path, characteristic] : m_tree.characteristics) {
            if (parentOf(path) == servicePath && !characteristic.uuid.empty()) {
                characteristics.push_back({service.uuid, characteristic.uuid, characteristic.properties});
            }
        }
    }
    state.wantServices = false;
    // Set before the report runs, so that a device can read, subscribe or write from within its
    // SERVICES_DISCOVERED event. linkedState() would refuse it otherwise.
    state.discovered = true;
    return [owner = state.owner, services = std::move(services), characteristics = std::move(characteristics)] {
        deliver(owner, [&](IDevice& device) {
            // All services are added before the first characteristic, so each characteristic names
            // a service that the device has been told about.
            for (const auto& service : services) {
                device.addService(service);
            }
            for (const auto& found : characteristics) {
                device.addServiceCharacteristic(found.service, found.uuid, found.properties);
            }
            // The end of discovery is the last service's characteristics; none without services.
            if (!services.empty()) {
                device.deviceEvent(NATIVE_EVENT_SERVICES_DISCOVERED, kNoValue);
            }
        });
    };
}

// The lock is held for the whole callback. release() needs the same lock to clear the device, so
// the device cannot be let go while a report is inside it. Must be called without m_mutex, because
// the device may call back into the central.
void BluezCentral::deliver(const std::shared_ptr<NativeLink>& native, const std::function<void(IDevice&)>& report)
{
    std::lock_guard delivery(native->delivery);
    IDevice* device = native->device.load();
    if (native->alive.load() && device != nullptr) {
        report(*device);
    }
}

void BluezCentral::deliverScanner(const std::function<void(ScannerLink&)>& report)
{
    // The pointer is copied under m_mutex and used after it is released, so the scanner may call
    // the central. The copy keeps the ScannerLink alive even if removeScanner() runs meanwhile,
    // and the alive test below then stops the report.
    std::shared_ptr<ScannerLink> scanner;
    {
        std::lock_guard guard(m_mutex);
        scanner = m_scanner;
    }
    if (!scanner) {
        return;
    }
    std::lock_guard delivery(scanner->delivery);
    if (scanner->alive) {
        report(*scanner);
    }
}

} // namespace VXCommDeviceFramework
