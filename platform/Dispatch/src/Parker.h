#pragma once

#include <atomic>
#include <cstdint>

#include "Dispatch/Time.h"

namespace Dispatch::detail {

/// One thread's place to sleep until another wakes it, over one futex word: waking a thread
/// that is not asleep costs no system call, and a wake that comes before the sleep is kept
/// (the next park returns at once). At most one thread parks on a parker at a time; any thread
/// may unpark it.
class Parker {
public:
    /// Sleeps until unparked (or returns at once when a wake is pending), consuming the wake.
    void park() noexcept;
    /// As park(), but gives up at `deadline` on the monotonic clock; true when it was woken.
    bool parkUntil(TimePoint deadline) noexcept;
    /// Wakes the parked thread, or makes its next park return at once.
    void unpark() noexcept;

private:
    static constexpr std::int32_t empty = 0;
    static constexpr std::int32_t notified = 1;
    static constexpr std::int32_t parked = -1;

    bool parkImpl(const TimePoint* deadline) noexcept;

    std::atomic<std::int32_t> m_state{empty};
};

} // namespace Dispatch::detail
