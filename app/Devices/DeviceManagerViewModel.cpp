/*
 * Keeps the devices screen's state in step with the device manager, and carries known sensors
 * between the manager and the store. Manager publications hop to the main queue and land in
 * published fields; the screen's subsets are then derived from `devices` in a second hop. Store
 * work captures only a weak model, runs on the context's queue, and schedules its outcome back to
 * the main queue. `devicesCoreData` and `m_storing` together decide which devices still need a
 * record. Both are touched only on the main queue, so they need no lock. The model must be owned
 * by a shared pointer before it subscribes or reads the store.
 */
#include "Devices/DeviceManagerViewModel.h"

#include <algorithm>
#include <expected>
#include <string>
#include <utility>

#include "Devices/DataDevice.h"
#include "Devices/DevicesAnalyticsPropertiesGenerator.h"
#include "Devices/KnownSensorRecords.h"
#include "Dispatch/DispatchQueue.h"
#include "Foundation/UserDefaults.h"
#include "LogCentral/Logger.h"
#include "Reactive/WhileAlive.h"
#include "VexloConnDevice/DeviceManager.h"
#include "VexloContainer/KnownSensor.h"
#include "VexloContainer/ObjectContext.h"

namespace VexloDevices {

using VexloConnDevice::Device;
using VexloConnDevice::DeviceConnectionState;
using VexloConnDevice::DeviceManagerError;
using VexloConnDevice::DeviceSet;

namespace {

// The result shares the same device objects; nothing is cloned. Each pointer is dereferenced
// unchecked, so the set must hold no null device.
template <class Predicate>
DeviceSet filtered(const DeviceSet& devices, Predicate predicate)
{
    DeviceSet result;
    for (const auto& device : devices) {
        if (predicate(*device)) {
            result.insert(device);
        }
    }
    return result;
}

/// Each value, while the model lives, into one of its published fields.
template <class T>
auto into(std::weak_ptr<DeviceManagerViewModel> weak, Reactive::Published<T> DeviceManagerViewModel::*field)
{
    // The closure carries a pointer to member, not an address inside a model, so it has nothing to
    // dangle: the field is resolved only against the live `self`.
    return Reactive::whileAlive(std::move(weak),
                                [field](DeviceManagerViewModel& self, const T& value) { self.*field = value; });
}

} // namespace

std::shared_ptr<DeviceManagerViewModel> DeviceManagerViewModel::create(Dependencies dependencies)
{
    // Creation has two steps because `weak_from_this()` is empty inside the constructor:
    // subscribing or reading the store there would bind closures to no model, and they would never
    // deliver.
    auto viewModel = std::make_shared<DeviceManagerViewModel>(Token{}, std::move(dependencies));
    // Asked first, so the store's queue reads them before it stores what is connected now.
    viewModel->readStoredDevices(&DeviceManagerViewModel::onRemembered);
    viewModel->subscribe();
    return viewModel;
}

void DeviceManagerViewModel::onRemembered(const DeviceSet& known)
{
    // Set before the manager gets the devices: if one then connects, insertDeviceIntoCoreData
    // finds it already known and does not store it again.
    devicesCoreData = known;
    // The library may have brought a remembered device back before the store answered: the
    // manager keeps that one rather than taking it back to `reconnecting`.
    const auto& listed = m_deviceManager->devices().get();
    // With A, B and C remembered, A listed as connected, B as connecting and C not listed, only C
    // passes. A device that is listed but neither connected nor connecting passes as well.
    const auto toReconnect = filtered(known, [&listed](const Device& device) {
        const auto current = listed.find(device.uuid());
        return !current || !(current->connected() || current->connecting());
    });
    // The filter has finished by now, so `listed` is no longer read once the manager starts
    // changing its set.
    m_deviceManager->insertDevices(toReconnect);
}

// Only stores what it is given; create() does the rest. A null `main` falls back here because
// `m_main` is a reference and must be bound now, whereas null `defaults` are resolved at each
// save.
DeviceManagerViewModel::DeviceManagerViewModel(Token, Dependencies dependencies)
    : m_deviceManager(std::move(dependencies.deviceManager)), m_analyticsService(dependencies.analyticsService),
      m_context(std::move(dependencies.context)),
      m_main(dependencies.main != nullptr ? *dependencies.main : Dispatch::DispatchQueue::main()),
      m_defaults(std::move(dependencies.defaults))
{}

DeviceManagerViewModel::~DeviceManagerViewModel()
{
    LogCentral::Logger::debug("Deinit DeviceManagerViewModel", __FILE__, "deinit", LogCentral::GenericLogIdentifier);
}

void DeviceManagerViewModel::subscribe()
{
    // Without this, a second subscribe() would leave two sinks on each source: every connection
    // would register its analytics twice and every error would be raised twice.
    m_subscribers.removeAll();
    subscribeManager();
    subscribeConnections();
    subscribeScreenSets();
}

void DeviceManagerViewModel::subscribeManager()
{
    // The model owns the subscriptions and they own their closures. A shared pointer captured
    // there would close a cycle and the model would never be destroyed.
    const std::weak_ptr<DeviceManagerViewModel> weak = weak_from_this();
    auto& manager = *m_deviceManager;
    // The manager's set, scanning and Bluetooth power, a turn later.
    m_subscribers.insert(
        manager.devices().publisher().receiveOn(m_main).sink(into(weak, &DeviceManagerViewModel::devices)));
    // A missing status maps to false, the same as a status without a Bluetooth LE scan.
    m_subscribers.insert(
        manager.scanningCurrentStatus()
            .publisher()
            .map([](const std::optional<VexloConnDevice::ScanningStatus>& status) { return status && status->ble; })
            .receiveOn(m_main)
            .sink(into(weak, &DeviceManagerViewModel::isScanning)));
    m_subscribers.insert(manager.bleCurrentStatus().publisher().receiveOn(m_main).sink(
        Reactive::whileAlive(weak, &DeviceManagerViewModel::onBluetoothStatus)));
    // Errors. Every connection failure counts (the library's equality compares codes only, which
    // would hide a second device's failure, or a retry that failed again); a replay of the
    // failure already taken, on re-subscription, does not.
    auto replay = std::make_shared<bool>(true);
    // `replay` is new for each subscription and shared with its sink, so it marks the first value
    // that this subscription delivers, whatever that value is.
    m_subscribers.insert(manager.managerError()
                             .publisher()
                             .removeDuplicates([](const std::optional<DeviceManagerError>& previous,
                                                  const std::optional<DeviceManagerError>& next) {
                                 // Two empty values are duplicates. An empty value next to an
                                 // error is not, so both the appearance of an error and its
                                 // clearing get through.
                                 if (!previous || !next) {
                                     return !previous && !next;
                                 }
                                 // Two equal errors in a row collapse into one, unless they are
                                 // connection failures: trainer fails, then strap fails gives two
                                 // deliveries although the codes match.
                                 return *previous == *next &&
                                        next->code() != DeviceManagerError::DEVICE_EVENT_CONNECTION_FAILED;
                             })
                             .receiveOn(m_main)
                             .sink(Reactive::whileAlive(weak, [replay](DeviceManagerViewModel& self,
                                                                       const std::optional<DeviceManagerError>& error) {
                                 const bool first = std::exchange(*replay, false);
                                 // Compares the raw code and the device's address with what
                                 // onManagerError last recorded. An empty first value never
                                 // matches, so it passes on and clears the error.
                                 const bool alreadyTaken = error && self.m_lastErrorCode == error->rawValue() &&
                                                           self.m_lastFailedDevice == error->device().get();
                                 // Both conditions are needed: the same failure arriving as a
                                 // second or later value is a new attempt and must be reported.
                                 if (first && alreadyTaken) {
                                     return;
                                 }
                                 self.onManagerError(error);
                             })));
}

void DeviceManagerViewModel::subscribeConnections()
{
    const std::weak_ptr<DeviceManagerViewModel> weak = weak_from_this();
    auto& manager = *m_deviceManager;
    // Analytics, inside the manager's publication; then what connects is remembered.
    m_subscribers.insert(manager.allConnectedPublisher().sink(
        Reactive::whileAlive(weak, [](DeviceManagerViewModel& self, const DeviceSet& connected) {
            for (const auto& device : connected) {
                const DataDevice data(*self.m_deviceManager, *device);
                DevicesAnalyticsPropertiesGenerator::generateProperties(self.m_analyticsService, *device, data);
            }
        })));
    m_subscribers.insert(manager.allDisconnectedPublisher().sink(
        Reactive::whileAlive(weak, [](DeviceManagerViewModel& self, const DeviceSet& disconnected) {
            for (const auto& device : disconnected) {
                DevicesAnalyticsPropertiesGenerator::removeProperties(self.m_analyticsService, *device);
            }
        })));
    // An empty set is skipped. Devices already remembered may come again with each publication;
    // insertDeviceIntoCoreData filters them out.
    m_subscribers.insert(manager.allConnectedPublisher().sink(
        Reactive::whileAlive(weak, [](DeviceManagerViewModel& self, const DeviceSet& connected) {
            if (!connected.empty()) {
                self.insertDeviceIntoCoreData(connected);
            }
        })));
}

void DeviceManagerViewModel::subscribeScreenSets()
{
    const std::weak_ptr<DeviceManagerViewModel> weak = weak_from_this();
    // The screen's sets, from this model's own `devices`.
    const auto own = devices.publisher();
    // `subset` captures locals by reference and runs only within this method. What outlives it,
    // the predicate and the weak pointer, is copied into the subscription.
    const auto subset = [&](auto predicate, Reactive::Published<DeviceSet> DeviceManagerViewModel::*field) {
        // The predicate runs when `devices` publishes, before the hop to the main queue, so a
        // subset is recomputed only on such a publication.
        m_subscribers.insert(own.map([predicate](const DeviceSet& set) { return filtered(set, predicate); })
                                 .receiveOn(m_main)
                                 .sink(into(weak, field)));
    };
    // This test and the next are opposites: a connected trainer goes to `myDevices`, a
    // disconnected strap to `otherDevices`. `devicesToForget` is a separate cut and may overlap
    // them.
    subset([](const Device& device) { return device.state().get() != DeviceConnectionState::disconnected; },
           &DeviceManagerViewModel::myDevices);
    subset([](const Device& device) { return device.state().get() == DeviceConnectionState::disconnected; },
           &DeviceManagerViewModel::otherDevices);
    subset([](const Device& device) { return device.showForget(); }, &DeviceManagerViewModel::devicesToForget);
}

void DeviceManagerViewModel::cancelSubscribers()
{
    m_subscribers.removeAll();
}

void DeviceManagerViewModel::onBluetoothStatus(const std::optional<bool>& on)
{
    // No value means that the power state is not known yet, so nothing is concluded from it.
    if (!on) {
        return;
    }
    // Updated before the equality test below, so a repeated report still refreshes the
    // authorization even when the power state is unchanged.
    isAuthorized = *on ? true : bluetoothAllowed();
    if (*on == isBLTActive.get()) {
        return;
    }
    // Must precede startScanning(), which checks this field and would otherwise still see
    // Bluetooth as off.
    isBLTActive = *on;
    // With the screen closed only the state is kept; the next onAppear starts the scan.
    if (!m_isPairingViewShowed) {
        return;
    }
    if (*on) {
        startScanning();
    } else {
        m_deviceManager->stopScanning();
    }
}

bool DeviceManagerViewModel::bluetoothAllowed() const
{
    // Bluetooth that is off is not refused: only the service's own refusal, which the manager
    // reports as an error, means the program may not use it.
    const auto& error = deviceManagerError.get();
    return !(error && error->code() == DeviceManagerError::BLE_NOT_ALLOWED);
}

void DeviceManagerViewModel::onManagerError(const std::optional<DeviceManagerError>& error)
{
    // Both are recorded even for an empty error, which resets them. The device pointer is kept for
    // comparison only and never dereferenced, so it need not keep the device alive.
    m_lastErrorCode = error ? std::optional(error->rawValue()) : std::nullopt;
    m_lastFailedDevice = error ? error->device().get() : nullptr;
    deviceManagerError = error;
    // The refusal and the power report can arrive in either order. If "off" came first, it left
    // `isAuthorized` true, and this corrects it; if the refusal came first, bluetoothAllowed()
    // finds it later.
    if (error && error->code() == DeviceManagerError::BLE_NOT_ALLOWED) {
        isAuthorized = false;
    }
}

void DeviceManagerViewModel::dismissError()
{
    // An already empty error is not assigned again. `m_lastErrorCode` and `m_lastFailedDevice`
    // stay, so re-subscribing does not bring a dismissed failure back.
    if (deviceManagerError.get()) {
        deviceManagerError = std::nullopt;
    }
}

void DeviceManagerViewModel::startScanning()
{
    if (isBLTActive.get()) {
        m_deviceManager->startScanning();
    }
}

void DeviceManagerViewModel::stopScanning()
{
    m_deviceManager->stopScanning();
}

void DeviceManagerViewModel::onAppear(const std::shared_ptr<VexloContainer::User>& /*user*/)
{
    // Set even when Bluetooth is off and no scan can start: onBluetoothStatus reads it and starts
    // the scan once Bluetooth comes on.
    m_isPairingViewShowed = true;
    startScanning();
}

void DeviceManagerViewModel::onDisappear(const std::shared_ptr<VexloContainer::User>& /*user*/)
{
    // Cleared first, so Bluetooth coming on later does not restart a scan for a closed screen.
    m_isPairingViewShowed = false;
    stopScanning();
    savePreferences();
    // One copy serves the three calls, so they sort the same set. A device found in two of the
    // groups is stored once, because the first call puts its uuid in `m_storing`.
    const auto current = devices.get();
    insertDeviceIntoCoreData(current.allConnected());
    insertDeviceIntoCoreData(current.allSaved());
    insertDeviceIntoCoreData(current.allReconnecting());
}

void DeviceManagerViewModel::savePreferences()
{
    const auto preferences = m_deviceManager->saveUserPreferences();
    const auto defaults = m_defaults ? m_defaults : Foundation::UserDefaults::standard();
    auto stored = defaults->set(VexloConnDevice::DeviceManager::preferencesKey, preferences);
    // Synchronizes only after a successful `set`, so the message logged below belongs to whichever
    // step failed.
    if (stored) {
        stored = defaults->synchronize();
    }
    if (!stored) {
        LogCentral::Logger::error([&] { return "Device preferences not saved: " + stored.error().message; }, __FILE__,
                                  "onDisappear(user:)", LogCentral::GenericLogIdentifier);
    }
}

void DeviceManagerViewModel::connectOrDisconnect(const std::shared_ptr<Device>& device)
{
    if (!device) {
        return;
    }
    // A failed attempt leaves a remembered device "reconnecting"; the rider's tap is a retry.
    const bool retry = device->failedConnection().get() && !device->connected();
    if (!retry && (device->connected() || device->connecting())) {
        m_deviceManager->addToDisconnectProcess(device);
    } else {
        m_deviceManager->connectDevice(device);
    }
}

void DeviceManagerViewModel::forget(const DeviceSet& devicesToForget)
{
    if (devicesToForget.empty()) {
        return;
    }
    removeDevicesOfCoreData(std::vector<std::shared_ptr<Device>>(devicesToForget.begin(), devicesToForget.end()));
    for (const auto& device : devicesToForget) {
        m_deviceManager->forget(device);
    }
}

void DeviceManagerViewModel::insertDeviceIntoCoreData(const DeviceSet& devicesToStore)
{
    // Only the devices not remembered yet: a set that also holds a remembered device (a strap
    // connected beside the stored trainer) still stores its new ones. The store's queue gets
    // copies: the manager goes on changing its own devices meanwhile.
    std::vector<std::shared_ptr<Device>> fresh;
    std::vector<std::string> uuids;
    const auto& known = devicesCoreData.get();
    for (const auto& device : devicesToStore) {
        // `known` covers saved devices, `m_storing` those whose save has not come back. Inserting
        // within the loop also stops a uuid that occurs twice in one set.
        if (!known.contains(*device) && !m_storing.contains(device->uuid())) {
            fresh.push_back(std::make_shared<Device>(device->uuid(), device->name(), device->deviceId(),
                                                     device->category(), device->state().get()));
            uuids.push_back(device->uuid());
            m_storing.insert(device->uuid());
        }
    }
    if (fresh.empty()) {
        return;
    }
    const std::weak_ptr<DeviceManagerViewModel> weak = weak_from_this();
    // `m_main` is a reference, so `&m_main` is the scheduler's own address and the task reads no
    // member of the model. The context is held by the task itself.
    m_context->perform(
        [weak, main = &m_main, context = m_context, fresh = std::move(fresh), uuids = std::move(uuids)]() mutable {
            if (weak.expired()) {
                return;
            }
            KnownSensorRecords::fetchOrCreate(fresh, context);
            fresh.clear();
            std::optional<DeviceSet> stored;
            // With nothing to save this counts as success, so the stored devices are still read
            // back and published.
            if (auto result = context->hasChanges() ? context->save() : std::expected<void, VexloContainer::Error>{};
                result) {
                stored = KnownSensorRecords::storedDevices(*context);
            } else {
                LogCentral::Logger::error([&] { return result.error().message; }, __FILE__,
                                          "insertDeviceIntoCoreData(devices:)", LogCentral::GenericLogIdentifier);
            }
            // Back to the main queue without taking a reference here, so the view model is never
            // released on the store's queue.
            main->schedule(Reactive::whileAlive(
                weak, [uuids = std::move(uuids), stored = std::move(stored)](DeviceManagerViewModel& self) {
                    // Released after a failed save too; otherwise these devices could not be
                    // stored again while this model lives. `devicesCoreData` changes only on
                    // success.
                    for (const auto& uuid : uuids) {
                        self.m_storing.erase(uuid);
                    }
                    if (stored) {
                        self.devicesCoreData = *stored;
                    }
                }));
        });
}

void DeviceManagerViewModel::removeDevicesOfCoreData(const std::vector<std::shared_ptr<Device>>& devicesToRemove)
{
    if (devicesToRemove.empty()) {
        return;
    }
    std::vector<std::string> uuids;
    for (const auto& device : devicesToRemove) {
        // Null entries are skipped here, before the hop, and only uuids travel to the store's
        // queue, not the devices.
        if (device) {
            uuids.push_back(device->uuid());
        }
    }
    const std::weak_ptr<DeviceManagerViewModel> weak = weak_from_this();
    m_context->perform([weak, main = &m_main, context = m_context, uuids = std::move(uuids)] {
        if (weak.expired()) {
            return;
        }
        auto records = context->fetch(VexloContainer::KnownSensor::fetchRequest());
        // A failed fetch deletes nothing, yet the task goes on. Every record with a matching uuid
        // is deleted, duplicates included.
        if (records) {
            for (const auto& record : *records) {
                if (std::ranges::find(uuids, record->uuid()) != uuids.end()) {
                    context->deleteObject(record);
                }
            }
        }
        if (context->hasChanges()) {
            if (auto result = context->save(); !result) {
                LogCentral::Logger::error("Error to remove devices from Coredata", __FILE__,
                                          "removeDevicesOfCoreData(devices:)", LogCentral::GenericLogIdentifier);
                // After a failed save nothing is scheduled, so `devicesCoreData` keeps its
                // previous value.
                return;
            }
        }
        // The capture's initializer runs here, on the store's queue; only the finished set crosses
        // to the main queue.
        main->schedule(
            Reactive::whileAlive(weak, [stored = KnownSensorRecords::storedDevices(*context)](
                                           DeviceManagerViewModel& self) { self.devicesCoreData = stored; }));
    });
}

void DeviceManagerViewModel::readStoredDevices(std::function<void(DeviceManagerViewModel&, const DeviceSet&)> then)
{
    const std::weak_ptr<DeviceManagerViewModel> weak = weak_from_this();
    // `mutable` lets the task move `then` onward rather than copy it. If the model goes away
    // before either hop, `then` is not called.
    m_context->perform([weak, main = &m_main, context = m_context, then = std::move(then)]() mutable {
        if (weak.expired()) {
            return;
        }
        main->schedule(
            Reactive::whileAlive(weak, [then = std::move(then), stored = KnownSensorRecords::storedDevices(*context)](
                                           DeviceManagerViewModel& self) { then(self, stored); }));
    });
}

void DeviceManagerViewModel::getDevicesCoreData(std::function<void(const DeviceSet&)> completion)
{
    // Drops the model argument that readStoredDevices passes. `completion` is called unchecked, so
    // it must hold a function.
    readStoredDevices(
        [completion = std::move(completion)](DeviceManagerViewModel&, const DeviceSet& stored) { completion(stored); });
}

Reactive::AnyPublisher<DeviceSet, Reactive::Never> DeviceManagerViewModel::devicesPublisher() const
{
    // Publishes the model's own copy, not the manager's set, so its subscribers see the same
    // main-queue values as the screen.
    return devices.publisher();
}

Reactive::AnyPublisher<bool, Reactive::Never> DeviceManagerViewModel::isBLTActivePublisher() const
{
    return isBLTActive.publisher();
}

} // namespace VexloDevices
