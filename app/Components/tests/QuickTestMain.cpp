// The shared controls' Qt Quick tests, with the main queue bound to Qt's loop and the module's
// string table registered as in the program.

#include <QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>

#include "ComponentsStringTable.h"
#include "Dispatch/DispatchQueue.h"
#include "DispatchQt/QtMainLoopScheduler.h"
#include "TestSupport/QuickTests.h"

Q_IMPORT_QML_PLUGIN(VexloComponentsPlugin)

int main(int argc, char** argv)
{
    DispatchQt::QtMainLoopScheduler mainLoop;
    auto binding = Dispatch::DispatchQueue::bindMain(mainLoop);
    if (!binding) {
        return 1;
    }
    // What the program does for each engine before its views load.
    return TestSupport::runQuickTests(argc, argv, "Components", [](QQmlEngine& engine) {
        if (!VexloComponents::addStringTable(engine)) {
            qFatal("the shared controls' string table cannot be read");
        }
    });
}
