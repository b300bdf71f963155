// The workout screen's Qt Quick tests, with the main queue bound to Qt's loop and the module's
// string table registered as in the program.

#include <QObject>
#include <QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuickTest>

#include "Dispatch/DispatchQueue.h"
#include "DispatchQt/QtMainLoopScheduler.h"
#include "WorkoutScreenStringTable.h"

Q_IMPORT_QML_PLUGIN(VexloWorkoutScreenPlugin)

namespace {

/// What the program does for each engine before its views load.
class Setup : public QObject {
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        if (!VexloWorkoutScreen::addStringTable(*engine)) {
            qFatal("the workout screen's string table cannot be read");
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    DispatchQt::QtMainLoopScheduler mainLoop;
    auto binding = Dispatch::DispatchQueue::bindMain(mainLoop);
    if (!binding) {
        return 1;
    }
    Setup setup;
    return quick_test_main_with_setup(argc, argv, "WorkoutScreen", nullptr, &setup);
}

#include "QuickTestMain.moc"
