/*
 * Creates the session's device view model at construction and shares it with each devices screen,
 * while forget-lists are made afresh and not kept.
 */
#include "Containers/DeviceContainer.h"

#include <utility>

#include "Devices/DeviceManagerViewModel.h"

namespace VexloContainers {

// The view model is built from the members, as `dependencies.deviceManager` has already been moved
// from. This relies on the header declaring the manager and the analytics service before the view
// model, since members are initialised in declaration order.
DeviceContainer::DeviceContainer(Dependencies dependencies)
    : m_deviceManager(std::move(dependencies.deviceManager)),
      m_managerAnalyticsService(dependencies.managerAnalyticsService),
      m_deviceManagerViewModel(
          VexloDevices::DeviceManagerViewModel::create({.deviceManager = m_deviceManager,
                                                        .analyticsService = m_managerAnalyticsService,
                                                        .context = std::move(dependencies.backgroundContext),
                                                        .main = &dependencies.main,
                                                        .defaults = nullptr}))
{}

DeviceContainer::ListDevices DeviceContainer::getListDevices(bool isModal, bool showClose) const
{
    // Copies the shared pointer, so a screen's description keeps the view model alive even after
    // this container has gone.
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
