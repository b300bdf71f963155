#pragma once

#include <memory>

#include "Reactive/Published.h"

namespace VexloConnDevice {
class DeviceManager;
}

namespace VexloContainers {

class AppContext;

/// The program's start-up work and version check, as the application context holds it.
/// Thread contract: the main thread.
class AppManager {
public:
    virtual ~AppManager() = default;

    /// The device-connection manager, owned for the life of the process.
    [[nodiscard]] virtual const std::shared_ptr<VexloConnDevice::DeviceManager>& deviceManager() const = 0;
    /// True while a version check is awaited or running.
    [[nodiscard]] virtual Reactive::Published<bool>& checkingVersion() = 0;
    /// Mirrors the manager's flags into the context's flags of the same names.
    virtual void bindAppContext(AppContext& context) = 0;
    /// Starts the version check.
    virtual void getVersion() = 0;
    /// Bluetooth parameters, scanning switch-on and the restore of saved device preferences.
    virtual void loadKnownDevices() = 0;
    /// The start-up sequence, once, from the context's constructor.
    virtual void setupAppContext(AppContext& context) = 0;

protected:
    AppManager() = default;
    AppManager(const AppManager&) = default;
    AppManager& operator=(const AppManager&) = default;
};

} // namespace VexloContainers
