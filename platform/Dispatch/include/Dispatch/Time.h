#pragma once

#include <chrono>
#include <functional>

namespace Dispatch {

/// Time spans are nanoseconds; every scheduler reports time on this one scale.
using Duration = std::chrono::nanoseconds;

/// A point on a scheduler's clock. Real schedulers use the monotonic clock; a
/// VirtualTimeScheduler starts at its own origin and moves only when told to.
using TimePoint = std::chrono::time_point<std::chrono::steady_clock, Duration>;

/// A unit of work. Move-only so it may own what it needs (promises, buffers).
using Action = std::move_only_function<void()>;

/// A repeating unit of work: called once per tick.
using RepeatingAction = std::function<void()>;

} // namespace Dispatch
