#include "WorkoutHost.h"

#include <memory>

#include <QPointer>
#include <QtQml/qqmlextensionplugin.h>

#include "Containers/AppContainer.h"
#include "Containers/InGameScreenContainer.h"
#include "Dispatch/DispatchQueue.h"
#include "FullScreenPresenter.h"
#include "InGameScreenModel.h"
#include "LoadPlayerModel.h"
#include "ScreenSheets.h"
#include "VexloPlayer/MediaPlatform.h"
#include "Workout/DisplaySleepInhibitor.h"

// The workout screen's QML module is linked statically.
Q_IMPORT_QML_PLUGIN(VexloWorkoutScreenPlugin)

namespace VexloShell {
namespace {

/// What every workout of the process shares: the video platform and the screen-saver inhibitor.
VexloWorkout::InGamePlatform programPlatform()
{
    static const auto media = VexloPlayer::makeQtMediaPlatform();
    static const auto sleep = VexloWorkout::DisplaySleepInhibitor::makeScreenSaver("VexloDezedoz");
    return {.main = &Dispatch::DispatchQueue::main(),
            .mediaPlatform = media,
            .screenFrame = VexloPlayer::Rect{0, 0, 1600, 900},
            .displaySleepInhibitor = sleep};
}

/// The screens the workout screen asks for (the in-game menu's device list) open in the shell's
/// sheet, once the workout screen is made (when the class video is ready).
void presentSheetsOf(VexloWorkoutScreen::LoadPlayerModel& loading, FullScreenPresenter& sheets)
{
    QObject::connect(&loading, &VexloWorkoutScreen::LoadPlayerModel::isReadyChanged, &loading,
                     [&loading, sheets = QPointer<FullScreenPresenter>(&sheets), attached = false]() mutable {
                         auto* screen = loading.screen();
                         if (attached || !screen || !sheets) {
                             return;
                         }
                         attached = true;
                         new ScreenSheets<VexloWorkoutScreen::InGameScreenModel>(*screen, *sheets); // its child
                     });
}

} // namespace

InGameHost workoutHost()
{
    return {QUrl(QStringLiteral("qrc:/VexloWorkoutScreen/qml/LoadPlayer.qml")),
            [](VexloContainers::AppContainer& container, const VexloComponents::MediaItemAndAnalytics& item,
               FullScreenPresenter& sheets) -> std::unique_ptr<QObject> {
                auto loading = VexloContainers::InGameScreenContainer::getLoadPlayer(
                    container, item, programPlatform(), VexloContainers::InGameScreenContainer::handBack(container));
                if (loading) {
                    presentSheetsOf(*loading, sheets);
                }
                return loading;
            }};
}

} // namespace VexloShell
