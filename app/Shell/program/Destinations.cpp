#include "Destinations.h"

#include "Containers/AppContainer.h"
#include "Containers/DeviceContainer.h"
#include "Dispatch/DispatchQueue.h"
#include "ListDevicesScreenModel.h"

namespace VexloShell {

std::unique_ptr<QObject> makeListDevicesScreen(VexloContainers::AppContainer& container, bool isModal, bool showClose)
{
    const auto devices = container.getDeviceContainer();
    if (!devices) {
        return nullptr;
    }
    const auto screen = devices->getListDevices(isModal, showClose);
    return std::make_unique<VexloDevices::ListDevicesScreenModel>(
        VexloDevices::ListDevicesScreenModel::Dependencies{screen.deviceManagerViewModel, container.semaphoreService(),
                                                           screen.managerAnalyticsService, screen.isModal,
                                                           screen.showClose},
        Dispatch::DispatchQueue::main());
}

AppCoordinator::Factories destinationFactories()
{
    return {
        {VexloScreens(VexloScreens::ListDevices{}).id(),
         {QUrl(QStringLiteral("qrc:/VexloDevices/qml/ListDevices.qml")),
          [](VexloContainers::AppContainer& container, const VexloScreens&) {
              return makeListDevicesScreen(container, true, true);
          }}},
    };
}

} // namespace VexloShell
