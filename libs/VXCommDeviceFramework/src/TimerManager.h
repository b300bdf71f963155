#pragma once

#include <compare>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include <VXCommDeviceFramework/Clock.h>

namespace VXCommDeviceFramework {

/// Identity of one pending timer. Two timers with the same deadline have different identities,
/// so both run (in the order they were added). A default-constructed id names no timer.
struct TimerId {
    Clock::time_point deadline{};
    std::uint64_t sequence = 0;

    [[nodiscard]] bool isValid() const { return sequence != 0; }
    auto operator<=>(const TimerId&) const = default;
};

/// Runs one-shot actions on a thread of its own, in deadline order, with time from a Clock.
/// Thread contract: any thread may add and delete timers, the loop thread included (an action may
/// cancel another pending timer of its own manager); actions run only on the loop thread, one at a
/// time, without any lock held. Must not be destroyed from its own loop thread.
class TimerManager {
public:
    using Action = std::function<void()>;

    explicit TimerManager(std::shared_ptr<Clock> clock);
    ~TimerManager();
    TimerManager(const TimerManager&) = delete;
    TimerManager& operator=(const TimerManager&) = delete;

    /// Runs `action` once `delay` has passed (0 ms: on the next pass of the loop).
    TimerId addTimer(std::chrono::milliseconds delay, Action action);
    /// Runs `action` once the clock reaches `deadline`.
    TimerId addTimer(Clock::time_point deadline, Action action);
    /// Cancels a pending timer; an id that already fired or never existed is ignored.
    void deleteTimer(TimerId id);
    void deleteAllTimers();
    /// Ends the loop and joins its thread (pending timers never run); later adds are let go at once,
    /// never run. Lets an owner stop every action before it destroys what the actions touch.
    void shutdown();
    /// For a virtual clock: returns once every action due at the clock's current time has run (a
    /// probe for "now" runs after every earlier or equal deadline). True at once after shutdown;
    /// false when called on the loop thread (it cannot wait for itself) or when the loop does not
    /// get there within `bound` of real time.
    [[nodiscard]] bool drain(std::chrono::milliseconds bound);
    /// Run once on the loop thread when the loop ends.
    void setTerminateHandler(Action action);
    [[nodiscard]] std::size_t size() const;
    [[nodiscard]] bool isLoopThread() const;
    [[nodiscard]] Clock& clock() const { return *m_clock; }
    [[nodiscard]] const std::shared_ptr<Clock>& sharedClock() const { return m_clock; }

private:
    void waitLoop();

    std::shared_ptr<Clock> m_clock;
    mutable std::mutex m_mutex; // guards every member below except the thread
    std::condition_variable_any m_wakeup;
    std::map<TimerId, Action> m_timers;
    std::uint64_t m_nextSequence = 1;
    bool m_stop = false;
    Action m_terminateHandler;
    std::thread m_thread; // last: starts once everything above exists
};

} // namespace VXCommDeviceFramework
