// VexloDezedoz: the program. Keeps to one instance per user (a later launch hands its link to the
// running one and exits), binds the main queue to Qt's loop, shows the one window and, once its
// first frame is on screen, its stand-in (the menu row's titles and the loading logo); once that
// is on screen, loads the program's library, which builds the application context (the start-up
// work starts with it) and puts the views in the window in the stand-in's place.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <QGuiApplication>
#include <QQuickView>
#include <QSocketNotifier>

#include "Dispatch/DispatchQueue.h"
#include "DispatchQt/QtMainLoopScheduler.h"
#include "FreedMemory.h"
#include "Program.h"
#include "ProgramLibrary.h"
#include "ProgramWindow.h"
#include "Shell/SingleInstance.h"
#include "Shell/TerminationSignals.h"
#include "VexloDezedozUI/KitFonts.h"
#include "VexloDezedozUI/RendererChoice.h"

namespace {

/// Qt's own command-line options that take the next argument as their value.
constexpr std::array<std::string_view, 14> qtOptionsWithValue{"-platform",        "-platformpluginpath",
                                                              "-platformtheme",   "-plugin",
                                                              "-display",         "-geometry",
                                                              "-qwindowgeometry", "-icon",
                                                              "-qwindowicon",     "-title",
                                                              "-qwindowtitle",    "-style",
                                                              "-stylesheet",      "-session"};

/// The link the desktop opened the program with (its scheme handler passes it as the one
/// argument). Read before Qt starts, so Qt's options and their values are stepped over here.
std::string launchLink(int argc, char* argv[])
{
    for (int index = 1; index < argc; ++index) {
        const std::string_view argument(argv[index]);
        if (!argument.starts_with('-')) {
            return std::string(argument);
        }
        const auto option = argument.starts_with("--") ? argument.substr(1) : argument;
        if (std::ranges::find(qtOptionsWithValue, option) != qtOptionsWithValue.end()) {
            ++index;
        }
    }
    return {};
}

} // namespace

int main(int argc, char* argv[])
{
    VexloShell::giveBackLargeBlocksAtOnce();
    // A launch that only hands its link to the running instance ends before it opens the
    // display: the application is made after the hand-over, and goes last.
    std::optional<QGuiApplication> app;
    // The main queue takes work now; it runs once the application's loop does.
    DispatchQt::QtMainLoopScheduler mainLoop;
    auto binding = Dispatch::DispatchQueue::bindMain(mainLoop);
    if (!binding) {
        std::fprintf(stderr, "VexloDezedoz: cannot bind the main queue\n");
        return 1;
    }

    // Links handed over arrive on the main queue, so not before the loop runs; those that come
    // before the program is built wait for it.
    std::unique_ptr<QQuickView> window;
    std::unique_ptr<VexloShell::Program> program;
    std::vector<std::string> waitingLinks;
    const std::string link = launchLink(argc, argv);
    auto started = VexloShell::SingleInstance::start(VexloShell::SingleInstance::defaultSocketPath(), link, mainLoop,
                                                     [&program, &waitingLinks](const std::string& handed) {
                                                         if (program) {
                                                             program->openLink(handed);
                                                         } else {
                                                             waitingLinks.push_back(handed);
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

    VexloDezedozUI::applyRendererChoice();
    app.emplace(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("VexloDezedoz"));
    QCoreApplication::setOrganizationName(QStringLiteral("Vexlo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VEXLO_VERSION));
    // The font database (fontconfig's configuration and caches, the kit's fonts) is read while the
    // window is made, rather than on the main thread when the stand-in's first text is laid out.
    std::jthread kitFonts([] { VexloDezedozUI::registerKitFonts(); });
    QGuiApplication::setQuitOnLastWindowClosed(true);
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

    // The window's first frame comes before everything the program builds (its libraries' loading
    // and start, the store, the keyring, the views' modules), and its stand-in's frame next: the
    // program is loaded and built on the turn after that one.
    window = VexloShell::makeProgramWindow();
    VexloShell::WindowStandIn standIn(*window);
    std::optional<double> pulseOrigin;
    const auto build = [&] {
        const auto makeProgram = VexloShell::loadProgramLibrary();
        if (!makeProgram) {
            std::fprintf(stderr, "VexloDezedoz: %s\n", makeProgram.error().c_str());
            QCoreApplication::exit(1);
            return;
        }
        program = (*makeProgram)(mainLoop, *window);
        if (!program->load(pulseOrigin)) {
            QCoreApplication::exit(1);
            return;
        }
        program->openLink(link);
        for (const auto& handed : std::exchange(waitingLinks, {})) {
            program->openLink(handed);
        }
    };
    VexloShell::afterNextFrame(*window, [&](bool drawn) {
        pulseOrigin = standIn.show();
        // A window the desktop does not show yet draws no frame: it waits for none again.
        if (drawn) {
            VexloShell::afterNextFrame(*window, [&build](bool) { build(); });
        } else {
            build();
        }
    });
    const int status = QGuiApplication::exec();
    started->instance.reset();
    program.reset();
    window.reset();
    // A reply still being handled on the shared pool may wait for the main queue (the start-up's
    // next step reads the store there); the pool is joined at exit, so the loop serves it first.
    Dispatch::DispatchQueue::finishSharedWork([] { QCoreApplication::processEvents(QEventLoop::AllEvents, 10); },
                                              std::chrono::seconds(3));
    return status;
}
