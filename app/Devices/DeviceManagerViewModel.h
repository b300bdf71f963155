#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Devices/SemaphoreServiceDelegate.h"
#include "Dispatch/Scheduler.h"
#include "Foundation/Uuid.h"
#include "Reactive/CancellableSet.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"
#include "VexloConnDevice/DeviceManagerError.h"
#include "VexloConnDevice/DeviceSet.h"

namespace Foundation {
class UserDefaults;
}
namespace VexloAnalytics {
class ManagerAnalyticsService;
}
namespace VexloConnDevice {
class DeviceManager;
}
namespace VexloContainer {
class ObjectContext;
class User;
} // namespace VexloContainer

namespace VexloDevices {

/// The program's model of the rider's trainers and sensors, over the device manager: the
/// manager's device set split into the sets the devices screen shows, whether Bluetooth is on and
/// allowed, the last connection error; scanning while the devices screen is open, connecting or
/// disconnecting on a row tap, remembering paired devices as the store's known sensors (handed
/// back for reconnection at creation), forgetting them, and the connected devices' analytics
/// super properties.
///
/// Sets follow the manager one main-queue turn later (`devices`), and two turns later
/// (`myDevices`, `otherDevices`, `devicesToForget`). Every store read and write runs on the
/// context's queue and the main thread never waits for it: only the outcome comes back, on a later
/// main-queue turn (`devicesCoreData`, the remembered devices handed to the manager, the stored
/// devices asked for by the readiness light).
/// Thread contract: the main thread; every published property changes there.
class DeviceManagerViewModel final : public SemaphoreServiceDelegate,
                                     public std::enable_shared_from_this<DeviceManagerViewModel> {
    struct Token {};

public:
    struct Dependencies {
        /// The application's manager; outlives the view model.
        std::shared_ptr<VexloConnDevice::DeviceManager> deviceManager;
        /// Not owned, may be null; outlives the view model.
        VexloAnalytics::ManagerAnalyticsService* analyticsService = nullptr;
        /// Every store read and write runs on it.
        std::shared_ptr<VexloContainer::ObjectContext> context;
        /// The main queue; null: Dispatch::DispatchQueue::main().
        Dispatch::Scheduler* main = nullptr;
        /// Where the device preferences are kept; null: the standard defaults.
        std::shared_ptr<Foundation::UserDefaults> defaults;
    };

    /// Subscribes, and asks for the remembered devices: when the store answers they become
    /// `devicesCoreData` and go to the manager for reconnection, all but those the manager already
    /// lists connected or on their way (the library reconnected them meanwhile).
    [[nodiscard]] static std::shared_ptr<DeviceManagerViewModel> create(Dependencies dependencies);

    DeviceManagerViewModel(Token, Dependencies dependencies);
    ~DeviceManagerViewModel() override;
    DeviceManagerViewModel(const DeviceManagerViewModel&) = delete;
    DeviceManagerViewModel& operator=(const DeviceManagerViewModel&) = delete;

    Reactive::ObservableObjectPublisher objectWillChange;
    /// A Bluetooth LE scan is running.
    Reactive::Published<bool> isScanning{objectWillChange, false};
    /// Bluetooth is on.
    Reactive::Published<bool> isBLTActive{objectWillChange, true};
    /// The program may use Bluetooth.
    Reactive::Published<bool> isAuthorized{objectWillChange, true};
    /// The last error the manager reported (its alert: DeviceConnectionAlert).
    Reactive::Published<std::optional<VexloConnDevice::DeviceManagerError>> deviceManagerError{objectWillChange,
                                                                                               std::nullopt};
    /// Devices of `devices` not `disconnected`.
    Reactive::Published<VexloConnDevice::DeviceSet> myDevices{objectWillChange, {}};
    /// Devices of `devices` that are `disconnected`.
    Reactive::Published<VexloConnDevice::DeviceSet> otherDevices{objectWillChange, {}};
    /// The manager's last device set.
    Reactive::Published<VexloConnDevice::DeviceSet> devices{objectWillChange, {}};
    /// Devices of `devices` that are `saved` or `reconnecting`.
    Reactive::Published<VexloConnDevice::DeviceSet> devicesToForget{objectWillChange, {}};
    /// The devices rebuilt from the stored known sensors, as the store last answered.
    Reactive::Published<VexloConnDevice::DeviceSet> devicesCoreData{objectWillChange, {}};

    [[nodiscard]] bool isPairingViewShowed() const noexcept { return m_isPairingViewShowed; }
    [[nodiscard]] const Foundation::Uuid& uuid() const noexcept { return m_uuid; }
    [[nodiscard]] VexloConnDevice::DeviceManager& deviceManager() const noexcept { return *m_deviceManager; }

    /// Cancels the subscriptions and makes them again (each source gives its current value).
    void subscribe();
    /// Cancels every subscription until the next subscribe(): the sets keep their values.
    void cancelSubscribers();
    /// Whether subscribe()'s subscriptions are live.
    [[nodiscard]] bool isSubscribed() const noexcept { return !m_subscribers.empty(); }

    /// The devices screen appeared: scan while Bluetooth is on. The rider is not consulted.
    void onAppear(const std::shared_ptr<VexloContainer::User>& user = nullptr);
    /// The devices screen went away: stop scanning, save the preferences, store the connected,
    /// saved and reconnecting devices.
    void onDisappear(const std::shared_ptr<VexloContainer::User>& user = nullptr);
    /// A row tap: a connected or connecting device is disconnected, any other connected. A device
    /// whose last attempt failed is tried again, whatever its state says, unless it is connected.
    void connectOrDisconnect(const std::shared_ptr<VexloConnDevice::Device>& device);
    /// Removes the devices' records, then has the manager forget each one.
    void forget(const VexloConnDevice::DeviceSet& devicesToForget);
    /// The error was shown: clears `deviceManagerError` (the manager's record stays).
    void dismissError();

    /// Stores the devices not remembered yet (nor being stored) as known sensors, later, on the
    /// context's queue; `devicesCoreData` follows once they are saved.
    void insertDeviceIntoCoreData(const VexloConnDevice::DeviceSet& devicesToStore);
    /// Deletes the devices' known-sensor records, later, on the context's queue; `devicesCoreData`
    /// follows once that is saved.
    void removeDevicesOfCoreData(const std::vector<std::shared_ptr<VexloConnDevice::Device>>& devicesToRemove);

    // --- SemaphoreServiceDelegate ---------------------------------------------------------------
    [[nodiscard]] Reactive::AnyPublisher<VexloConnDevice::DeviceSet, Reactive::Never> devicesPublisher() const override;
    [[nodiscard]] Reactive::AnyPublisher<bool, Reactive::Never> isBLTActivePublisher() const override;
    /// Every stored known sensor as a device (one per uuid; empty when the fetch fails), read on
    /// the context's queue and handed to `completion` on a later main-queue turn while the model
    /// lives.
    void getDevicesCoreData(std::function<void(const VexloConnDevice::DeviceSet&)> completion) override;

    friend bool operator==(const DeviceManagerViewModel& lhs, const DeviceManagerViewModel& rhs) noexcept
    {
        return lhs.m_uuid == rhs.m_uuid;
    }

private:
    void startScanning();
    void stopScanning();
    void savePreferences();
    void onBluetoothStatus(const std::optional<bool>& on);
    void onManagerError(const std::optional<VexloConnDevice::DeviceManagerError>& error);
    /// Reads the stored devices on the context's queue; `then` gets them on a later main-queue turn
    /// while the model lives.
    void readStoredDevices(std::function<void(DeviceManagerViewModel&, const VexloConnDevice::DeviceSet&)> then);
    /// The remembered devices come back from the store: kept, and handed to the manager.
    void onRemembered(const VexloConnDevice::DeviceSet& known);
    void subscribeManager();
    void subscribeConnections();
    void subscribeScreenSets();
    /// Whether the platform lets the program use Bluetooth, asked when Bluetooth is reported off.
    [[nodiscard]] bool bluetoothAllowed() const;

    std::shared_ptr<VexloConnDevice::DeviceManager> m_deviceManager;
    VexloAnalytics::ManagerAnalyticsService* m_analyticsService;
    std::shared_ptr<VexloContainer::ObjectContext> m_context;
    Dispatch::Scheduler& m_main;
    std::shared_ptr<Foundation::UserDefaults> m_defaults;
    Foundation::Uuid m_uuid = Foundation::Uuid::random();
    bool m_isPairingViewShowed = false;
    /// The connection failure last taken from the manager, so a re-subscription that replays it
    /// does not raise it again.
    const VexloConnDevice::Device* m_lastFailedDevice = nullptr;
    std::optional<std::int32_t> m_lastErrorCode;
    /// The uuids being stored: a device publication meanwhile does not store them again.
    std::set<std::string> m_storing;
    /// Last, so the subscriptions end before the state they write.
    Reactive::CancellableSet m_subscribers;
};

} // namespace VexloDevices
