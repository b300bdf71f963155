#include "Containers/DevicesScreenContainer.h"

#include <utility>

#include "Containers/AppContainer.h"
#include "Containers/DeviceContainer.h"
#include "Devices/SemaphoreService.h"
#include "Dispatch/DispatchQueue.h"
#include "ListDevicesScreenModel.h"

namespace VexloContainers {

std::unique_ptr<VexloDevices::ListDevicesScreenModel>
DevicesScreenContainer::getListDevicesScreen(AppContainer& appContainer, bool isModal, bool showClose)
{
    const auto devices = appContainer.getDeviceContainer();
    if (!devices) {
        return nullptr;
    }
    return getListDevicesScreen(*devices, appContainer.semaphoreService(), isModal, showClose,
                                Dispatch::DispatchQueue::main());
}

std::unique_ptr<VexloDevices::ListDevicesScreenModel>
DevicesScreenContainer::getListDevicesScreen(const DeviceContainer& devices,
                                             std::shared_ptr<VexloDevices::SemaphoreService> semaphore, bool isModal,
                                             bool showClose, Dispatch::Scheduler& main)
{
    const auto screen = devices.getListDevices(isModal, showClose);
    return std::make_unique<VexloDevices::ListDevicesScreenModel>(
        VexloDevices::ListDevicesScreenModel::Dependencies{screen.deviceManagerViewModel, std::move(semaphore),
                                                           screen.managerAnalyticsService, screen.isModal,
                                                           screen.showClose},
        main);
}

} // namespace VexloContainers
