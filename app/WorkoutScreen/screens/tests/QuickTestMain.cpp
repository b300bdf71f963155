// The workout screen's Qt Quick tests, with the main queue bound to Qt's loop, the module's
// string table registered as in the program and the simulated rides' rig (`RideRig`).

#include <QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>

#include "Dispatch/DispatchQueue.h"
#include "DispatchQt/QtMainLoopScheduler.h"
#include "RideRig.h"
#include "TestSupport/QuickTests.h"
#include "WorkoutScreenStringTable.h"

Q_IMPORT_QML_PLUGIN(VexloWorkoutScreenPlugin)

int main(int argc, char** argv)
{
    DispatchQt::QtMainLoopScheduler mainLoop;
    auto binding = Dispatch::DispatchQueue::bindMain(mainLoop);
    if (!binding) {
        return 1;
    }
    VexloWorkoutScreen::registerRideRig();
    // What the program does for each engine before its views load.
    return TestSupport::runQuickTests(argc, argv, "WorkoutScreen", [](QQmlEngine& engine) {
        if (!VexloWorkoutScreen::addStringTable(engine)) {
            qFatal("the workout screen's string table cannot be read");
        }
    });
}
