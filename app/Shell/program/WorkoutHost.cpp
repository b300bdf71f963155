#include "WorkoutHost.h"

#include <memory>

#include <QtQml/qqmlextensionplugin.h>

#include "Containers/AppContainer.h"
#include "Containers/InGameScreenContainer.h"
#include "Dispatch/DispatchQueue.h"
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

} // namespace

InGameHost workoutHost()
{
    return {QUrl(QStringLiteral("qrc:/VexloWorkoutScreen/qml/LoadPlayer.qml")),
            [](VexloContainers::AppContainer& container,
               const VexloCatalogue::MediaItemAndAnalytics& item) -> std::unique_ptr<QObject> {
                return VexloContainers::InGameScreenContainer::getLoadPlayer(
                    container, item, programPlatform(), VexloContainers::InGameScreenContainer::handBack(container));
            }};
}

} // namespace VexloShell
