#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

#include "Dispatch/DispatchExport.h"
#include "Dispatch/Scheduler.h"

namespace Dispatch {

/// A manual run loop on virtual time for tests: nothing runs until the test drives it, and time
/// moves only through advance()/advanceTo(). Each instance has its own clock, so tests can run in
/// parallel. Thread contract: schedule() and now() from any thread (e.g. a device thread posting
/// to a virtual main queue); the run/advance members from one driving thread at a time.
class DISPATCH_EXPORT VirtualTimeScheduler final : public Scheduler {
public:
    /// Starts with the clock at `origin` (the clock's epoch by default).
    explicit VirtualTimeScheduler(TimePoint origin = TimePoint{});
    ~VirtualTimeScheduler() override;
    VirtualTimeScheduler(const VirtualTimeScheduler&) = delete;
    VirtualTimeScheduler& operator=(const VirtualTimeScheduler&) = delete;

    [[nodiscard]] TimePoint now() const override;
    using Scheduler::schedule;
    CancellationToken schedule(Action action) override;
    CancellationToken schedule(Duration delay, Action action) override;
    CancellationToken scheduleRepeating(Duration interval, RepeatingAction action) override;

    /// One loop turn: runs the work that was due at now() when the turn began, in order. Work
    /// scheduled by that work waits for the next turn. Returns how many actions ran.
    std::size_t runOneTurn();

    /// Runs turns until no work is due at now(); time does not move. Returns actions run.
    std::size_t runUntilIdle();

    /// Moves the clock forward by `by`, running every piece of work that falls due on the way at
    /// its own due time (now() reads that time while it runs), then runs until idle at the end.
    std::size_t advance(Duration by);

    /// Like advance(), to an absolute time; a time in the past only runs until idle.
    std::size_t advanceTo(TimePoint time);

    /// Pending (not cancelled) work items, due or not; a repeating timer counts once.
    [[nodiscard]] std::size_t pendingCount() const;

    /// Due time of the earliest pending work, if any.
    [[nodiscard]] std::optional<TimePoint> nextDeadline() const;

    /// Told the new time each time advance()/advanceTo() move the clock, on the driving thread,
    /// before the work due at that time runs and with no lock held; work it schedules for that
    /// time runs in the same move. While a hook is set the clock moves by at most `step` at a
    /// time (when above zero), so another clock the hook drives keeps up in steps no coarser.
    /// An empty hook removes it.
    void setTimeMoved(std::function<void(TimePoint)> hook, Duration step = Duration::zero());

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace Dispatch
