// The shared controls' Qt Quick tests, with the main queue bound to Qt's loop and the module's
// string table registered as in the program.

#include <QObject>
#include <QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuickTest>

#include "ComponentsStringTable.h"
#include "Dispatch/DispatchQueue.h"
#include "DispatchQt/QtMainLoopScheduler.h"

Q_IMPORT_QML_PLUGIN(VexloComponentsPlugin)

namespace {

/// What the program does for each engine before its views load.
class Setup : public QObject {
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        if (!VexloComponents::addStringTable(*engine)) {
            qFatal("the shared controls' string table cannot be read");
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
    return quick_test_main_with_setup(argc, argv, "Components", nullptr, &setup);
}

#include "QuickTestMain.moc"
