/*
 * Assembles the devices screen model from what a `DeviceContainer` returns plus a semaphore
 * service. The member overload looks both up through the application container and passes them to
 * the static overload, which does the assembly and can also be called without a
 * `DevicesScreenContainer`. The application container and the scheduler are held as plain
 * pointers, so both must stay alive as long as this object is used.
 */
#include "Containers/DevicesScreenContainer.h"

#include <utility>

#include "Containers/AppContainer.h"
#include "Containers/DeviceContainer.h"
#include "Devices/SemaphoreService.h"
#include "ListDevicesScreenModel.h"

namespace VexloContainers {

std::shared_ptr<DevicesScreenContainer> AppContainer::getDevicesScreenContainer()
{
    return keep(m_devicesScreenContainer, [this] {
        return std::make_shared<DevicesScreenContainer>(
            DevicesScreenContainer::Dependencies{.appContainer = *this, .main = mainScheduler()});
    });
}

DevicesScreenContainer::DevicesScreenContainer(Dependencies dependencies)
    : m_appContainer(&dependencies.appContainer), m_main(&dependencies.main)
{}

std::unique_ptr<VexloDevices::ListDevicesScreenModel> DevicesScreenContainer::getListDevicesScreen(bool isModal,
                                                                                                   bool showClose)
{
    const auto devices = m_appContainer->getDeviceContainer();
    // Leaving here keeps the dereference below from meeting a null container, so callers must be
    // ready for a null screen.
    if (!devices) {
        return nullptr;
    }
    return getListDevicesScreen(*devices, m_appContainer->semaphoreService(), isModal, showClose, *m_main);
}

std::unique_ptr<VexloDevices::ListDevicesScreenModel>
DevicesScreenContainer::getListDevicesScreen(const DeviceContainer& devices,
                                             std::shared_ptr<VexloDevices::SemaphoreService> semaphore, bool isModal,
                                             bool showClose, Dispatch::Scheduler& main)
{
    // The model takes its flags from `screen`, not from the parameters, so the device container's
    // answer decides what it is told.
    const auto screen = devices.getListDevices(isModal, showClose);
    return std::make_unique<VexloDevices::ListDevicesScreenModel>(
        VexloDevices::ListDevicesScreenModel::Dependencies{screen.deviceManagerViewModel, std::move(semaphore),
                                                           screen.managerAnalyticsService, screen.isModal,
                                                           screen.showClose},
        main);
}

} // namespace VexloContainers
