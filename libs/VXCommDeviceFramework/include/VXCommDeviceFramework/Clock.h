#pragma once

// Every wait and every time stamp of the device library goes through a Clock, so tests can run a
// 15 s timeout in microseconds with VirtualClock.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "VXCommDeviceFramework/VXCommDeviceFrameworkExport.h"

namespace VXCommDeviceFramework {

/// Monotonic time source and the one way library threads wait for time to pass.
/// Thread contract: every member may be called from any thread at any time.
class VXCOMMDEVICEFRAMEWORK_EXPORT Clock {
public:
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<std::chrono::steady_clock, duration>;

    virtual ~Clock() = default;

    /// The current time of this clock.
    [[nodiscard]] virtual time_point now() const = 0;

    /// Blocks the caller, which holds `lock`, until `deadline` has passed on this clock, `wakeup`
    /// is notified or a spurious wake-up happens; `lock` is released while waiting and held again
    /// on return. Callers re-check their own state afterwards. A deadline of time_point::max()
    /// waits for a notification only. Notifiers of `wakeup` must hold `lock`'s mutex while they
    /// change what the waiter checks, then notify.
    virtual void waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable_any& wakeup,
                           time_point deadline) = 0;
};

/// The machine's steady clock.
class VXCOMMDEVICEFRAMEWORK_EXPORT SteadyClock final : public Clock {
public:
    [[nodiscard]] time_point now() const override;
    void waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable_any& wakeup,
                   time_point deadline) override;

    /// One shared instance; the clock has no state.
    [[nodiscard]] static std::shared_ptr<Clock> shared();
};

} // namespace VXCommDeviceFramework
