#include "Destinations.h"

#include "ActivitySummaryModel.h"
#include "Containers/AppContainer.h"
#include "Containers/DeviceContainer.h"
#include "Dispatch/DispatchQueue.h"
#include "ListDevicesScreenModel.h"
#include "VexloContainer/Activity.h"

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
        // Until the activity detail is built, a picked activity shows its summary.
        {VexloScreens(VexloScreens::DetailActivity{}).id(),
         {QUrl(QStringLiteral("qrc:/VexloWorkoutScreen/qml/ActivitySummaryView.qml")),
          [](VexloContainers::AppContainer&, const VexloScreens& destination) -> std::unique_ptr<QObject> {
              const auto* detail = std::get_if<VexloScreens::DetailActivity>(&destination.destination());
              if (!detail || !detail->activity.selected) {
                  return nullptr;
              }
              return std::make_unique<VexloWorkoutScreen::ActivitySummaryModel>(
                  VexloWorkoutScreen::ActivitySummary::make(
                      VexloWorkoutScreen::ActivityFigures::of(*detail->activity.selected)));
          }}},
    };
}

} // namespace VexloShell
