// VexloDezedoz: the program. Keeps to one instance per user (a later launch hands its link to the
// running one and exits), builds the application context (which starts the start-up work), binds
// the main queue to Qt's loop and shows the one window.

#include <cstdio>
#include <memory>
#include <string>

#include <QGuiApplication>
#include <QSocketNotifier>
#include <QStringList>
#include <QtQml/qqmlextensionplugin.h>

#include "Analytics/AnalyticsInstance.h"
#include "Dispatch/DispatchQueue.h"
#include "DispatchQt/QtMainLoopScheduler.h"
#include "FreedMemory.h"
#include "Shell/ApplicationLifecycle.h"
#include "Shell/SingleInstance.h"
#include "Shell/TerminationSignals.h"
#include "VXCommDeviceFramework/VXCommDeviceBinding.h"
#include "VexloDezedozApp.h"
#include "VexloDezedozUI/RendererChoice.h"

// The shell's QML module is linked statically.
Q_IMPORT_QML_PLUGIN(VexloShellPlugin)
Q_IMPORT_QML_PLUGIN(VexloComponentsPlugin)
// The calendar picker, which the profile places.
Q_IMPORT_QML_PLUGIN(VexloCalendarPlugin)

namespace {

/// The link the desktop opened the program with (its scheme handler passes it as the one
/// argument); Qt has taken its own options out by now.
std::string launchLink(const QStringList& arguments)
{
    for (qsizetype index = 1; index < arguments.size(); ++index) {
        if (!arguments.at(index).startsWith(QLatin1Char('-'))) {
            return arguments.at(index).toStdString();
        }
    }
    return {};
}

} // namespace

int main(int argc, char* argv[])
{
    VexloShell::giveBackLargeBlocksAtOnce();
    VexloDezedozUI::applyRendererChoice();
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

    // Links handed over arrive on the main queue, so not before the loop runs: by then the
    // program exists.
    std::unique_ptr<VexloShell::VexloDezedozApp> program;
    const std::string link = launchLink(QCoreApplication::arguments());
    auto started = VexloShell::SingleInstance::start(VexloShell::SingleInstance::defaultSocketPath(), link, mainLoop,
                                                     [&program](const std::string& handed) {
                                                         if (program) {
                                                             program->openLink(handed);
                                                         }
                                                     });
    if (!started) {
        std::fprintf(stderr, "VexloDezedoz: %s\n", started.error().c_str());
        return 1;
    }
    if (!started->instance) {
        // The running instance has the link and shows its window.
        return 0;
    }

    int status = 0;
    program = std::make_unique<VexloShell::VexloDezedozApp>(mainLoop);
    if (!program->load()) {
        return 1;
    }
    program->openLink(link);
    QObject::connect(&app, &QCoreApplication::aboutToQuit,
                     [] { VexloShell::ApplicationLifecycle::applicationWillTerminate(); });
    // SIGTERM (the session ending, a service manager) and SIGINT end the run as Quit does, so the
    // quit path runs and the instance's socket is removed.
    auto terminationSignals = VexloShell::TerminationSignals::install();
    if (!terminationSignals) {
        std::fprintf(stderr, "VexloDezedoz: %s\n", terminationSignals.error().c_str());
        return 1;
    }
    QSocketNotifier signalled(terminationSignals->readableDescriptor(), QSocketNotifier::Read);
    QObject::connect(&signalled, &QSocketNotifier::activated, [&terminationSignals] {
        terminationSignals->take();
        QCoreApplication::quit();
    });
    status = QGuiApplication::exec();
    started->instance.reset();
    program.reset();
    // The analytics outlive this function; their network thread must not deliver a reply into
    // queues that go away with the process's statics.
    VexloAnalytics::AnalyticsInstance::process().shutdown();
    VXCommDeviceFramework::VXCommDeviceBinding::shutdown();
    return status;
}
