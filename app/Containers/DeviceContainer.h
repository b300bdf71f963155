#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Devices/ListDeviceToForgetViewModel.h"

namespace Dispatch {
class Scheduler;
}

namespace VexloAnalytics {
class ManagerAnalyticsService;
}
namespace VexloConnDevice {
class Device;
class DeviceManager;
} // namespace VexloConnDevice
namespace VexloContainer {
class ObjectContext;
}
namespace VexloDevices {
class DeviceManagerViewModel;
}

namespace VexloContainers {

/// The session's one device view model and what the device screens are built from. Creating it
/// loads the remembered devices and hands them to the manager for reconnection (once per
/// session). Thread contract: the main thread; the manager and analytics outlive it.
class DeviceContainer {
public:
    /// What the devices screen is built from (the screen itself is the Qt side's).
    struct ListDevices {
        std::shared_ptr<VexloDevices::DeviceManagerViewModel> deviceManagerViewModel;
        VexloAnalytics::ManagerAnalyticsService* managerAnalyticsService = nullptr;
        bool isModal = false;
        bool showClose = false;
    };

    struct Dependencies {
        std::shared_ptr<VexloConnDevice::DeviceManager> deviceManager;
        VexloAnalytics::ManagerAnalyticsService* managerAnalyticsService = nullptr;
        /// Where the remembered devices are read and written.
        std::shared_ptr<VexloContainer::ObjectContext> backgroundContext;
        /// Where the device view model delivers.
        Dispatch::Scheduler& main;
    };

    explicit DeviceContainer(Dependencies dependencies);

    [[nodiscard]] const std::shared_ptr<VexloDevices::DeviceManagerViewModel>& deviceManagerViewModel() const
    {
        return m_deviceManagerViewModel;
    }
    [[nodiscard]] VexloConnDevice::DeviceManager& deviceManager() const { return *m_deviceManager; }
    [[nodiscard]] VexloAnalytics::ManagerAnalyticsService* managerAnalyticsService() const
    {
        return m_managerAnalyticsService;
    }

    /// A devices screen over the one view model (the main bar and settings: false, false; the
    /// coordinator's destination: true, true).
    [[nodiscard]] ListDevices getListDevices(bool isModal, bool showClose) const;
    /// A new forget-list selection on every call.
    [[nodiscard]] std::unique_ptr<VexloDevices::ListDeviceToForgetViewModel> getListDeviceToForgetViewModel(
        std::vector<std::shared_ptr<VexloConnDevice::Device>> devicesToForget,
        VexloDevices::ListDeviceToForgetViewModel::ForgetDevicesAction forgetDevicesAction) const;
    /// Does nothing: the view model lives on with the manager's devices until released.
    void stop() {}

private:
    std::shared_ptr<VexloConnDevice::DeviceManager> m_deviceManager;
    VexloAnalytics::ManagerAnalyticsService* m_managerAnalyticsService;
    std::shared_ptr<VexloDevices::DeviceManagerViewModel> m_deviceManagerViewModel;
};

} // namespace VexloContainers
