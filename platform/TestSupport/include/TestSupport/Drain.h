#pragma once

#include <chrono>
#include <concepts>
#include <future>

#include "TestSupport/Await.h"

namespace TestSupport {

/// A queue of timed actions run by a thread of its own: it accepts an action for a deadline and
/// tells the time of its clock.
template <class Timers>
concept TimedActionQueue = requires(Timers& timers)
{
    timers.addTimer(timers.clock().now(), [] {});
};

/// Returns once every action of `timers` due at its clock's current time has run: a probe for
/// "now" runs after every earlier or equal deadline. False when the queue's thread did not get
/// there within `bound` (it is stuck).
template <TimedActionQueue Timers>
bool drain(Timers& timers, std::chrono::milliseconds bound = kEventBound)
{
    auto ran = std::make_shared<std::promise<void>>();
    auto done = ran->get_future();
    (void)timers.addTimer(timers.clock().now(), [ran] { ran->set_value(); });
    return done.wait_for(bound) == std::future_status::ready;
}

} // namespace TestSupport
