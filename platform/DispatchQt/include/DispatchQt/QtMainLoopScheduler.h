#pragma once

#include <memory>

#include "Dispatch/Scheduler.h"
#include "DispatchQt/DispatchQtExport.h"

namespace DispatchQt {

/// The main-loop scheduler of the program: runs work on the Qt event loop of the thread that
/// made it (the UI thread), each piece in a later loop turn, timed work on precise Qt timers.
/// The program makes one after its QCoreApplication / QGuiApplication and binds the main queue:
///
///     QGuiApplication app(argc, argv);
///     DispatchQt::QtMainLoopScheduler mainLoop;
///     auto binding = Dispatch::DispatchQueue::bindMain(mainLoop).value();
///
/// Work still pending when it is destroyed is dropped. Time is the monotonic clock.
/// Thread contract: construct and destroy on the UI thread; schedule from any thread.
class DISPATCHQT_EXPORT QtMainLoopScheduler final : public Dispatch::Scheduler {
public:
    QtMainLoopScheduler();
    ~QtMainLoopScheduler() override;
    QtMainLoopScheduler(const QtMainLoopScheduler&) = delete;
    QtMainLoopScheduler& operator=(const QtMainLoopScheduler&) = delete;

    [[nodiscard]] Dispatch::TimePoint now() const override;
    using Dispatch::Scheduler::schedule;
    Dispatch::CancellationToken schedule(Dispatch::Action action) override;
    Dispatch::CancellationToken schedule(Dispatch::Duration delay, Dispatch::Action action) override;
    Dispatch::CancellationToken scheduleRepeating(Dispatch::Duration interval,
                                                  Dispatch::RepeatingAction action) override;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace DispatchQt
