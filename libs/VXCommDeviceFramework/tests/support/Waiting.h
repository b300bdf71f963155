#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "TimerManager.h"
#include <VXCommDeviceFramework/VirtualClock.h>

namespace VXCommDeviceFramework::test {

/// Generous bound for event waits, so a broken test fails instead of hanging. Nothing waits for
/// it to pass: every wait ends on the awaited event.
inline constexpr auto kEventBound = std::chrono::seconds{20};

/// Returns once every action of `timers` due at the clock's current time has run.
inline bool drain(TimerManager& timers)
{
    return timers.drain(kEventBound);
}

/// A condition a test thread blocks on until library threads make it true.
class Signal {
public:
    void notify(const std::function<void()>& change = {})
    {
        {
            std::lock_guard guard(m_mutex);
            if (change) {
                change();
            }
        }
        m_changed.notify_all();
    }
    template <class Predicate>
    bool waitFor(Predicate predicate)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kEventBound, predicate);
    }
    std::mutex& mutex() { return m_mutex; }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

} // namespace VXCommDeviceFramework::test
