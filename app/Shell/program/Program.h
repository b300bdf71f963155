#pragma once

#include <memory>
#include <optional>
#include <string>

#include <QtGlobal>

class QQuickView;

namespace Dispatch {
class Scheduler;
}

namespace VexloShell {

/// The program as `main` holds it: everything but the window, the single-instance check and the
/// quit signals, in a library of its own (libVexloDezedozProgram.so) that `main` loads once the
/// window's first frame is on screen (`loadProgramLibrary`), so that none of the libraries it needs
/// (the store's, the keyring's, the network's, the media framework's, the device library's) is
/// loaded before that frame.
/// Thread contract: made, used and destroyed on the main thread.
class Program {
public:
    virtual ~Program() = default;

    /// Puts the views in the window in place of what it shows (its stand-in), in one frame; the
    /// loading logo's pulse goes on from `loadingPulseOrigin` (Date.now(), in ms: when the
    /// stand-in's began), or begins with its first frame. False when the views cannot be loaded.
    [[nodiscard]] virtual bool load(std::optional<double> loadingPulseOrigin) = 0;

    /// A link from outside (this launch's, or one a later launch handed over; empty: none):
    /// checked, handed to the deep linker, and the window brought to the front.
    virtual void openLink(const std::string& link) = 0;
};

} // namespace VexloShell

/// The library's one entry, found by this name: builds the program (the application context
/// starts the start-up work) over `main`, the main queue bound to Qt's loop, and `window`
/// (`makeProgramWindow`), both of which must outlive it. Its destruction takes the views out of
/// the window and ends the run's analytics and device library.
extern "C" Q_DECL_EXPORT std::unique_ptr<VexloShell::Program> vexloMakeProgram(Dispatch::Scheduler& main,
                                                                               QQuickView& window);
