/*
 * Builds the table that turns a destination's id into a screen: the URL of its QML page, a builder
 * that makes the screen's model from the app container, and for some an extra step that gets the
 * built model and the sheet presenter. A builder first checks the payload it needs, then asks the
 * matching sub-container, and returns null when either is missing. The extra steps hang helper
 * objects on the model, so these live as long as the screen does.
 */
#include "Destinations.h"

#include <QtQml/qqmlextensionplugin.h>

#include "Containers/AppContainer.h"
#include "Containers/CatalogueContainer.h"
#include "Containers/DevicesScreenContainer.h"
#include "Containers/HistoryScreenContainer.h"
#include "Containers/ProfileContainer.h"
#include "DetailActivityScreenModel.h"
#include "DetailScreenModel.h"
#include "DetailSheets.h"
#include "FiltersScreenModel.h"
#include "ListDevicesScreenModel.h"
#include "PARQScreenModel.h"
#include "VexloPlayer/MediaPlatform.h"
#include "VexloPlayer/PlayerControllerHandle.h"
#include "VexloPlayer/PlayerControllerWrapped.h"

// The activity detail's QML module is linked statically.
Q_IMPORT_QML_PLUGIN(VexloHistoryPlugin)
Q_IMPORT_QML_PLUGIN(VexloQuestionnairePlugin)

namespace VexloShell {

// The questionnaire's extra step copies the video URL but keeps a reference to `main`, so the
// scheduler must outlive the returned factories.
AppCoordinator::Factories destinationFactories(const std::optional<std::string>& introVideoURL,
                                               Dispatch::Scheduler& main)
{
    // The keys come from destinations with empty payloads, which works because the id depends on
    // the case alone: Detail{} gives 1, Filters{} gives 4. Those empty values serve only to
    // compute the key; the builder is handed the destination being opened.
    return {
        // A picked class (the catalogue's, the dashboard's suggestions): its detail.
        {VexloScreens(VexloScreens::Detail{}).id(),
         {QUrl(QStringLiteral("qrc:/VexloCatalogue/qml/DetailMediaItemView.qml")),
          [](VexloContainers::AppContainer& container, const VexloScreens& destination) -> std::unique_ptr<QObject> {
              // A builder takes the general destination type, so it checks the case itself: get_if
              // gives null for any other case. A detail without a picked class also ends here,
              // before the catalogue is asked.
              const auto* detail = std::get_if<VexloScreens::Detail>(&destination.destination());
              if (!detail || !detail->item.selected) {
                  return nullptr;
              }
              // Fetched when the screen is built rather than when the table is made, so the lambda
              // holds no container between openings.
              const auto catalogue = container.getCatalogueContainer();
              return catalogue ? catalogue->getDetailScreen(detail->item, nullptr) : nullptr;
          },
          // Its class player's device list or questionnaire opens over it.
          [](QObject& screen, FullScreenPresenter& sheets) {
              // The step receives a plain QObject; if the cast does not match, no sheets are
              // attached and the screen is left as it is.
              if (auto* detail = qobject_cast<VexloCatalogue::DetailScreenModel*>(&screen)) {
                  // The pointer is not kept here: the detail, as the QObject parent, deletes the
                  // helper.
                  new DetailSheets(*detail, sheets.sheetsAbove()); // a child of the detail
              }
          }}},
        // The catalogue's filters on their own, over the filter set the destination carries.
        {VexloScreens(VexloScreens::Filters{}).id(),
         {QUrl(QStringLiteral("qrc:/VexloCatalogue/qml/Filters.qml")),
          [](VexloContainers::AppContainer& container, const VexloScreens& destination) -> std::unique_ptr<QObject> {
              const auto* filters = destination.as<VexloScreens::Filters>();
              // The filter set comes with the destination, and the screen works on that shared
              // object. Without one there is nothing to show, so the result is null.
              if (!filters || !filters->service) {
                  return nullptr;
              }
              const auto catalogue = container.getCatalogueContainer();
              return catalogue ? catalogue->getFiltersScreen(filters->service) : nullptr;
          }}},
        {VexloScreens(VexloScreens::ListDevices{}).id(),
         {QUrl(QStringLiteral("qrc:/VexloDevices/qml/ListDevices.qml")),
          [](VexloContainers::AppContainer& container, const VexloScreens&) -> std::unique_ptr<QObject> {
              // This case has no payload to check, so only a missing devices container leads to
              // null.
              const auto devices = container.getDevicesScreenContainer();
              return devices ? devices->getListDevicesScreen(true, true) : nullptr;
          }}},
        {VexloScreens(VexloScreens::DetailActivity{}).id(),
         {QUrl(QStringLiteral("qrc:/VexloHistory/qml/DetailActivityView.qml")),
          [](VexloContainers::AppContainer& container, const VexloScreens& destination) -> std::unique_ptr<QObject> {
              const auto* detail = std::get_if<VexloScreens::DetailActivity>(&destination.destination());
              // An activity must have an identity to be shown; one without it is turned away
              // before the history container is asked.
              if (!detail || !detail->activity.identity()) {
                  return nullptr;
              }
              const auto history = container.getHistoryScreenContainer();
              return history ? history->getDetailActivityScreen(detail->activity) : nullptr;
          },
          // The ride again's gate: its device list or questionnaire opens over it.
          [](QObject& screen, FullScreenPresenter& sheets) {
              // Same pattern as for the class detail, with the sheet helper instantiated for this
              // model's type.
              if (auto* detail = qobject_cast<VexloHistory::DetailActivityScreenModel*>(&screen)) {
                  new ScreenSheets<VexloHistory::DetailActivityScreenModel>(*detail, sheets.sheetsAbove()); // its child
              }
          }}},
        {VexloScreens(VexloScreens::Parq{}).id(),
         {QUrl(QStringLiteral("qrc:/VexloQuestionnaire/qml/PARQView.qml")),
          [](VexloContainers::AppContainer& container, const VexloScreens&) -> std::unique_ptr<QObject> {
              // Like the device list, the questionnaire carries no payload; its screen depends on
              // the profile container alone.
              const auto profile = container.getProfileContainer();
              return profile ? profile->getPARQScreen(/*showLogout=*/true) : nullptr;
          },
          // The welcome video beside the questions: a player of its own, which goes with the screen.
          [introVideoURL, &main](QObject& screen, FullScreenPresenter& sheets) {
              // The video is optional: without a URL the questionnaire opens with no player. The
              // check also has to come before the optional is dereferenced below.
              if (!introVideoURL) {
                  return;
              }
              // Each run makes a new platform, player and handle. The presenter gets only a plain
              // pointer, while the screen, passed as the parent, owns the handle and deletes it
              // when it goes itself; the pointer must not be used after that.
              sheets.setIntroVideo(new VexloPlayer::PlayerControllerHandle( // a child of the screen
                  VexloPlayer::PlayerControllerWrapped::make(
                      VexloPlayer::makeQtMediaPlatform(VexloPlayer::QtMediaUse::silentBackground), *introVideoURL,
                      main),
                  &screen));
          }}},
    };
}

} // namespace VexloShell
