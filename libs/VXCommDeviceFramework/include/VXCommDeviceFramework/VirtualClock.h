#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include <VXCommDeviceFramework/Clock.h>
#include <VXCommDeviceFramework/VXCommDeviceFrameworkExport.h>

namespace VXCommDeviceFramework {

/// A clock that moves only when told to. Threads waiting in `waitUntil` are woken whenever the
/// time moves, so a timer thread runs its due actions right after `advance`.
/// Thread contract: every member may be called from any thread; `advance` is usually called by a
/// test's own thread.
class VXCOMMDEVICEFRAMEWORK_EXPORT VirtualClock final : public Clock {
public:
    explicit VirtualClock(time_point start = time_point{std::chrono::hours{1}});

    [[nodiscard]] time_point now() const override;
    void waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable_any& wakeup,
                   time_point deadline) override;

    /// Moves the time forward by `step` (negative steps are ignored) and wakes every waiter.
    void advance(duration step);
    /// Moves the time to `target` when it lies ahead, and wakes every waiter.
    void advanceTo(time_point target);

    /// Number of threads waiting in `waitUntil` right now.
    [[nodiscard]] std::size_t waiters() const;
    /// Blocks until some thread waits for a deadline (not only for a notification) and returns the
    /// earliest such deadline; lets a test move time exactly to the next wake-up of a thread.
    [[nodiscard]] time_point awaitPendingDeadline();

private:
    struct Waiter {
        std::condition_variable_any* wakeup;
        time_point deadline;
    };

    mutable std::mutex m_mutex; // guards m_waiters and every change of m_now
    std::atomic<time_point::rep> m_now;
    std::vector<Waiter> m_waiters;
    std::condition_variable_any m_waitersChanged;
};

} // namespace VXCommDeviceFramework
