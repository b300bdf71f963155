#include "Destinations.h"

#include "ActivitySummaryModel.h"
#include "Containers/AppContainer.h"
#include "Containers/DevicesScreenContainer.h"
#include "ListDevicesScreenModel.h"
#include "VexloContainer/Activity.h"

namespace VexloShell {

AppCoordinator::Factories destinationFactories()
{
    return {
        {VexloScreens(VexloScreens::ListDevices{}).id(),
         {QUrl(QStringLiteral("qrc:/VexloDevices/qml/ListDevices.qml")),
          [](VexloContainers::AppContainer& container, const VexloScreens&) {
              return VexloContainers::DevicesScreenContainer::getListDevicesScreen(container, true, true);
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
