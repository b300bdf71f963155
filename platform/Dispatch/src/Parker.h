#pragma once

#include <atomic>
#include <cstdint>

#include "Dispatch/Time.h"

namespace Dispatch::detail {

/// A pool worker whose last wait was shorter than this watches for work this long before it
/// sleeps again: in a burst the next item is likely on its way, and waking a sleeping core costs
/// more than this on a virtual machine. After a longer wait (one item a second, a program at
/// idle) it sleeps at once, so spinning costs nothing there. Callers of sync do not spin: how
/// long their last wait took does not tell how soon a parked worker comes up.
inline constexpr Duration shortWait = std::chrono::microseconds(25);

/// One thread's place to sleep until another wakes it, over one futex word: waking a thread
/// that is not asleep costs no system call, and a wake that comes before the sleep is kept
/// (the next park returns at once). At most one thread parks on a parker at a time; any thread
/// may unpark it.
class Parker {
public:
    /// Sleeps until unparked (or returns at once when a wake is pending), consuming the wake.
    /// With `spin`, it first watches for the wake that long without sleeping: a wake that comes
    /// meanwhile costs neither side a system call nor the wait for a sleeping core to come up.
    void park(Duration spin = Duration::zero()) noexcept;
    /// As park(), but gives up at `deadline` on the monotonic clock; true when it was woken.
    bool parkUntil(TimePoint deadline, Duration spin = Duration::zero()) noexcept;
    /// Wakes the parked thread, or makes its next park return at once.
    void unpark() noexcept;

private:
    static constexpr std::int32_t empty = 0;
    static constexpr std::int32_t notified = 1;
    static constexpr std::int32_t parked = -1;

    bool parkImpl(const TimePoint* deadline, Duration spin) noexcept;
    void spinUntil(TimePoint until) const noexcept;

    std::atomic<std::int32_t> m_state{empty};
};

} // namespace Dispatch::detail
