// The shared controls' Qt Quick tests, with the main queue bound to Qt's loop as in the program.

#include <QtQml/QQmlExtensionPlugin>
#include <QtQuickTest>

#include "Dispatch/DispatchQueue.h"
#include "DispatchQt/QtMainLoopScheduler.h"

Q_IMPORT_QML_PLUGIN(VexloComponentsPlugin)

int main(int argc, char** argv)
{
    DispatchQt::QtMainLoopScheduler mainLoop;
    auto binding = Dispatch::DispatchQueue::bindMain(mainLoop);
    if (!binding) {
        return 1;
    }
    return quick_test_main(argc, argv, "Components", nullptr);
}
