#pragma once

#include <memory>

namespace Dispatch {
class Scheduler;
}
namespace VexloDevices {
class ListDevicesScreenModel;
class SemaphoreService;
} // namespace VexloDevices

namespace VexloContainers {

class AppContainer;
class DeviceContainer;

/// The devices screen, assembled: its screen model over the session's one device view model,
/// with the readiness light. The program's sidebar row and sheet and the devices preview all
/// place what it makes; none builds the screen model itself. Kept by the application container
/// (`AppContainer::getDevicesScreenContainer`); the settings' container is handed its screen.
/// Thread contract: the main thread; the containers outlive the screens made from them.
class DevicesScreenContainer {
public:
    struct Dependencies {
        /// The rider's container, which keeps this one.
        AppContainer& appContainer;
        Dispatch::Scheduler& main;
    };

    explicit DevicesScreenContainer(Dependencies dependencies);

    /// The signed-in rider's devices screen over the application container's device container
    /// and readiness service: a sidebar row (false, false) or a sheet with its Close button
    /// (true, true). None once the container has been reset.
    [[nodiscard]] std::unique_ptr<VexloDevices::ListDevicesScreenModel> getListDevicesScreen(bool isModal,
                                                                                             bool showClose);

    /// The devices screen over a device container alone, for a screen with no signed-in rider
    /// (the devices preview), with the readiness light of `semaphore` (none: no light); its
    /// changes reach it on `main`.
    [[nodiscard]] static std::unique_ptr<VexloDevices::ListDevicesScreenModel>
    getListDevicesScreen(const DeviceContainer& devices, std::shared_ptr<VexloDevices::SemaphoreService> semaphore,
                         bool isModal, bool showClose, Dispatch::Scheduler& main);

private:
    AppContainer* m_appContainer;
    Dispatch::Scheduler* m_main;
};

} // namespace VexloContainers
