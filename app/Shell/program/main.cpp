// VexloDezedoz: the program. Builds the application context (which starts the start-up work),
// binds the main queue to Qt's loop and shows the one window.

#include <cstdio>

#include <QGuiApplication>
#include <QtQml/qqmlextensionplugin.h>

#include "Dispatch/DispatchQueue.h"
#include "DispatchQt/QtMainLoopScheduler.h"
#include "VXCommDeviceFramework/VXCommDeviceBinding.h"
#include "VexloDezedozApp.h"

// The shell's QML module is linked statically.
Q_IMPORT_QML_PLUGIN(VexloShellPlugin)

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("VexloDezedoz"));
    QCoreApplication::setOrganizationName(QStringLiteral("Vexlo"));
    QGuiApplication::setQuitOnLastWindowClosed(true);

    DispatchQt::QtMainLoopScheduler mainLoop;
    auto binding = Dispatch::DispatchQueue::bindMain(mainLoop);
    if (!binding) {
        std::fprintf(stderr, "VexloDezedoz: cannot bind the main queue\n");
        return 1;
    }

    int status = 0;
    {
        VexloShell::VexloDezedozApp program(mainLoop);
        if (!program.load()) {
            return 1;
        }
        status = QGuiApplication::exec();
    }
    VXCommDeviceFramework::VXCommDeviceBinding::shutdown();
    return status;
}
