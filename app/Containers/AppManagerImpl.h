#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Containers/AppManager.h"
#include "Containers/ControlOfVersionService.h"
#include "Reactive/AnyCancellable.h"
#include "Reactive/CancellableSet.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"

namespace Dispatch {
class Scheduler;
}
namespace Foundation {
class UserDefaults;
}
namespace VexloContainer {
class ManagerContainer;
}

namespace VexloContainers {

/// Does the program's start-up work: the device library's log lines into the program's log,
/// game controllers watched, the environment's base addresses written, the local store loaded,
/// the built-in Bluetooth parameters handed over, Bluetooth LE switched on with its scanning
/// time-out, and the saved device preferences restored when the first known Bluetooth state is
/// on. Also checks whether the installed version must be updated.
/// Thread contract: the main thread; outcomes are delivered there, a turn later.
class AppManagerImpl final : public AppManager, public std::enable_shared_from_this<AppManagerImpl> {
public:
    /// What differs between the program and its tests.
    struct Settings {
        /// The installed version, which the version check sends.
        std::string installedVersion;
        /// Makes the version service; none, or a service that forms no request, ends the check
        /// with no update required.
        std::function<std::shared_ptr<ControlOfVersionService>()> versionService;
        /// The folder of the store file; none: the program's data folder.
        std::optional<std::filesystem::path> storeDirectory;
        bool inMemoryStore = false;
        /// Where outcomes are delivered; null: the main queue.
        Dispatch::Scheduler* main = nullptr;
        /// Where the Bluetooth-state watch is made; null: the global queue.
        Dispatch::Scheduler* background = nullptr;
        /// Where the base addresses are written and the device preferences read; null: the
        /// standard user defaults.
        std::shared_ptr<Foundation::UserDefaults> defaults;
    };

    /// The device library's Bluetooth parameters: the two known bikes of another maker, as
    /// compact JSON of 240 characters whose flags are strings.
    static constexpr std::string_view knownDevicesParameters =
        R"({"KnownDevices":[{"displayName":"Bodytone SMB1 V2","BTLENameBeginning":"SMB1-",)"
        R"("simulationSupported":"true","ergSupported":"true"},{"displayName":"Bodytone SMB1 V3",)"
        R"("BTLENameBeginning":"SMB1V3-","simulationSupported":"","ergSupported":""}]})";
    /// Scans end by themselves after this many milliseconds.
    static constexpr std::int64_t scanningTimeout = 20000000;

    AppManagerImpl(std::shared_ptr<VexloConnDevice::DeviceManager> deviceManager, Settings settings);
    ~AppManagerImpl() override;
    AppManagerImpl(const AppManagerImpl&) = delete;
    AppManagerImpl& operator=(const AppManagerImpl&) = delete;

    Reactive::ObservableObjectPublisher objectWillChange;
    Reactive::Published<bool> checkingVersionFlag{objectWillChange, true};
    Reactive::Published<bool> needUpdate{objectWillChange, false};
    Reactive::Published<bool> persistentStoreIsReady{objectWillChange, false};
    /// Why the store could not be loaded; none while it loads or once it has.
    Reactive::Published<std::optional<std::string>> persistentStoreError{objectWillChange, std::nullopt};

    [[nodiscard]] const std::shared_ptr<VexloConnDevice::DeviceManager>& deviceManager() const override
    {
        return m_deviceManager;
    }
    [[nodiscard]] Reactive::Published<bool>& checkingVersion() override { return checkingVersionFlag; }
    void bindAppContext(AppContext& context) override;
    void getVersion() override;
    void loadKnownDevices() override;
    void setupAppContext(AppContext& context) override;

    /// Prepares the store; its outcome sets the flags a turn later.
    void loadPersistentStore(VexloContainer::ManagerContainer& managerContainer);

private:
    [[nodiscard]] Dispatch::Scheduler& main() const;
    [[nodiscard]] Foundation::UserDefaults& defaults() const;

    std::shared_ptr<VexloConnDevice::DeviceManager> m_deviceManager;
    Settings m_settings;
    Reactive::AnyCancellable m_versionSubscriber;
    Reactive::AnyCancellable m_reconnectDevicesCancellable;
    Reactive::CancellableSet m_subscribers;
};

} // namespace VexloContainers
