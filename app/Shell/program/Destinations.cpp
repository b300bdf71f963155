#include "Destinations.h"

#include <QtQml/qqmlextensionplugin.h>

#include "Containers/AppContainer.h"
#include "Containers/DeviceContainer.h"
#include "Containers/HistoryContainer.h"
#include "DetailActivityScreenModel.h"
#include "Dispatch/DispatchQueue.h"
#include "ListDevicesScreenModel.h"

// The activity detail's QML module is linked statically.
Q_IMPORT_QML_PLUGIN(VexloHistoryPlugin)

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
        {VexloScreens(VexloScreens::DetailActivity{}).id(),
         {QUrl(QStringLiteral("qrc:/VexloHistory/qml/DetailActivityView.qml")),
          [](VexloContainers::AppContainer& container, const VexloScreens& destination) -> std::unique_ptr<QObject> {
              const auto* detail = std::get_if<VexloScreens::DetailActivity>(&destination.destination());
              if (!detail || !detail->activity.selected) {
                  return nullptr;
              }
              return VexloContainers::HistoryContainer(container).getDetailActivityScreen(detail->activity);
          }}},
    };
}

} // namespace VexloShell
