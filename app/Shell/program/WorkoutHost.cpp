#include "WorkoutHost.h"

#include <memory>

#include <QPointer>
#include <QtQml/qqmlextensionplugin.h>

#include "Containers/AppContainer.h"
#include "Containers/InGameScreenContainer.h"
#include "FullScreenPresenter.h"
#include "InGameScreenModel.h"
#include "LoadPlayerModel.h"
#include "Screen.h"
#include "ScreenSheets.h"
#include "VexloPlayer/Rect.h"

// The workout screen's QML module is linked statically.
Q_IMPORT_QML_PLUGIN(VexloWorkoutScreenPlugin)

namespace VexloShell {
namespace {

/// Where the shell places the workout: the whole of the desktop's primary screen.
VexloPlayer::Rect workoutFrame()
{
    const auto frame = VexloComponents::Screen::frame();
    return {.x = frame.x(), .y = frame.y(), .width = frame.width(), .height = frame.height()};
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
                const auto workout = container.getInGameScreenContainer();
                auto loading = workout ? workout->getLoadPlayer(item, workoutFrame()) : nullptr;
                if (loading) {
                    presentSheetsOf(*loading, sheets);
                }
                return loading;
            }};
}

} // namespace VexloShell
