#pragma once

#include <functional>
#include <thread>

namespace Dispatch {
class Scheduler;
} // namespace Dispatch

namespace VexloUseCases {

/// Runs a call's reports where the state registry is written: on `main`, the scheduler given,
/// whose work runs on the thread that made the report (the caller's, the main thread by the use
/// cases' contract). A report made on that thread runs at once; one made on another thread (a
/// cancellation may come from there) runs in `main`'s next turn.
/// Thread contract: made on the main thread, then called from any thread; `main` outlives it.
class MainThreadReport {
public:
    explicit MainThreadReport(Dispatch::Scheduler& main);

    void operator()(std::function<void()> report) const;

private:
    Dispatch::Scheduler* m_main;
    std::thread::id m_mainThread;
};

} // namespace VexloUseCases
