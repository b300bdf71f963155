#include "Destinations.h"

#include <QtQml/qqmlextensionplugin.h>

#include "Containers/AppContainer.h"
#include "Containers/CatalogueContainer.h"
#include "Containers/DevicesScreenContainer.h"
#include "Containers/HistoryContainer.h"
#include "Containers/ProfileContainer.h"
#include "DetailActivityScreenModel.h"
#include "DetailScreenModel.h"
#include "ListDevicesScreenModel.h"
#include "PARQScreenModel.h"

// The activity detail's QML module is linked statically.
Q_IMPORT_QML_PLUGIN(VexloHistoryPlugin)
Q_IMPORT_QML_PLUGIN(VexloQuestionnairePlugin)

namespace VexloShell {

AppCoordinator::Factories destinationFactories()
{
    return {
        // A class picked outside the catalogue (the dashboard's suggestions): its detail.
        {VexloScreens(VexloScreens::Detail{}).id(),
         {QUrl(QStringLiteral("qrc:/VexloCatalogue/qml/DetailMediaItemView.qml")),
          [](VexloContainers::AppContainer& container, const VexloScreens& destination) -> std::unique_ptr<QObject> {
              const auto* detail = std::get_if<VexloScreens::Detail>(&destination.destination());
              if (!detail || !detail->item.selected) {
                  return nullptr;
              }
              return VexloContainers::CatalogueContainer(container).getDetailScreen(detail->item, nullptr);
          }}},
        {VexloScreens(VexloScreens::ListDevices{}).id(),
         {QUrl(QStringLiteral("qrc:/VexloDevices/qml/ListDevices.qml")),
          [](VexloContainers::AppContainer& container, const VexloScreens&) {
              return VexloContainers::DevicesScreenContainer::getListDevicesScreen(container, true, true);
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
        {VexloScreens(VexloScreens::Parq{}).id(),
         {QUrl(QStringLiteral("qrc:/VexloQuestionnaire/qml/PARQView.qml")),
          [](VexloContainers::AppContainer& container, const VexloScreens&) {
              return VexloContainers::ProfileContainer(container).getPARQScreen();
          }}},
    };
}

} // namespace VexloShell
