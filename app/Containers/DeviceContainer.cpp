#include "Containers/DeviceContainer.h"

#include <utility>

#include "Devices/DeviceManagerViewModel.h"

namespace VexloContainers {

DeviceContainer::DeviceContainer(std::shared_ptr<VexloConnDevice::DeviceManager> deviceManager,
                                 VexloAnalytics::ManagerAnalyticsService* managerAnalyticsService,
                                 std::shared_ptr<VexloContainer::ObjectContext> backgroundContext)
    : m_deviceManager(std::move(deviceManager)), m_managerAnalyticsService(managerAnalyticsService),
      m_deviceManagerViewModel(
          VexloDevices::DeviceManagerViewModel::create({.deviceManager = m_deviceManager,
                                                        .analyticsService = m_managerAnalyticsService,
                                                        .context = std::move(backgroundContext),
                                                        .main = nullptr,
                                                        .defaults = nullptr}))
{}

DeviceContainer::ListDevices DeviceContainer::getListDevices(bool isModal, bool showClose) const
{
    return {m_deviceManagerViewModel, m_managerAnalyticsService, isModal, showClose};
}

std::unique_ptr<VexloDevices::ListDeviceToForgetViewModel> DeviceContainer::getListDeviceToForgetViewModel(
    std::vector<std::shared_ptr<VexloConnDevice::Device>> devicesToForget,
    VexloDevices::ListDeviceToForgetViewModel::ForgetDevicesAction forgetDevicesAction) const
{
    return std::make_unique<VexloDevices::ListDeviceToForgetViewModel>(std::move(devicesToForget),
                                                                       std::move(forgetDevicesAction));
}

} // namespace VexloContainers
