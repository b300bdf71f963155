#pragma once

#include "Dispatch/CancellationToken.h"
#include "Dispatch/DispatchExport.h"
#include "Dispatch/Time.h"

namespace Dispatch {

/// Where and when work runs. Every timed piece of logic takes a Scheduler so that tests can run it
/// on virtual time. Thread contract: all members may be called from any thread; work runs on the
/// scheduler's own thread(s), never inline inside schedule().
/// Work scheduled for the same time runs in the order it was scheduled.
class DISPATCH_EXPORT Scheduler {
public:
    virtual ~Scheduler() = default;

    /// The scheduler's current time.
    [[nodiscard]] virtual TimePoint now() const = 0;

    /// Runs `action` as soon as possible (a later turn, never inline).
    virtual CancellationToken schedule(Action action) = 0;

    /// Runs `action` once, `delay` from now (a delay <= 0 behaves like schedule(action)).
    virtual CancellationToken schedule(Duration delay, Action action) = 0;

    /// Runs `action` every `interval` (> 0), first at now + interval, until the token is
    /// cancelled. Ticks that fall behind are not bunched up: the next tick is one interval after
    /// the due time of the previous one, or now if that is already past.
    virtual CancellationToken scheduleRepeating(Duration interval, RepeatingAction action) = 0;

    /// Runs `action` at `deadline` (or as soon as possible if it has passed).
    CancellationToken schedule(TimePoint deadline, Action action)
    {
        return schedule(deadline - now(), std::move(action));
    }

protected:
    Scheduler() = default;
    Scheduler(const Scheduler&) = default;
    Scheduler& operator=(const Scheduler&) = default;
};

} // namespace Dispatch
