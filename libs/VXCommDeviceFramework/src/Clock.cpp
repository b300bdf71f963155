#include <algorithm>

#include <VXCommDeviceFramework/Clock.h>
#include <VXCommDeviceFramework/VirtualClock.h>

namespace VXCommDeviceFramework {

Clock::time_point SteadyClock::now() const
{
    return std::chrono::time_point_cast<duration>(std::chrono::steady_clock::now());
}

void SteadyClock::waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable_any& wakeup,
                            time_point deadline)
{
    if (deadline == time_point::max()) {
        wakeup.wait(lock);
    } else {
        wakeup.wait_until(lock, deadline);
    }
}

std::shared_ptr<Clock> SteadyClock::shared()
{
    static const std::shared_ptr<Clock> clock = std::make_shared<SteadyClock>();
    return clock;
}

VirtualClock::VirtualClock(time_point start) : m_now(start.time_since_epoch().count()) {}

Clock::time_point VirtualClock::now() const
{
    return time_point{duration{m_now.load(std::memory_order_acquire)}};
}

namespace {
// Holds the waiter's mutex and the clock's mutex together, so a time change (made under the
// clock's mutex) can never fall between the waiter's deadline check and its wait.
class BothLocks {
public:
    BothLocks(std::mutex& user, std::mutex& clock) : m_user(user), m_clock(clock) {}
    void lock() { std::lock(m_user, m_clock); }
    void unlock()
    {
        m_clock.unlock();
        m_user.unlock();
    }

private:
    std::mutex& m_user;
    std::mutex& m_clock;
};
} // namespace

void VirtualClock::waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable_any& wakeup,
                             time_point deadline)
{
    // The caller holds its own mutex throughout its check; adding the clock's mutex (always
    // taken after the caller's, never the other way round) closes the gap before the wait.
    m_mutex.lock();
    if (now() < deadline) {
        m_waiters.push_back(Waiter{&wakeup, deadline});
        m_waitersChanged.notify_all();
        BothLocks both(*lock.mutex(), m_mutex);
        wakeup.wait(both);
        m_waiters.erase(std::find_if(m_waiters.begin(), m_waiters.end(),
                                     [&wakeup](const Waiter& waiter) { return waiter.wakeup == &wakeup; }));
    }
    m_mutex.unlock();
}

void VirtualClock::advance(duration step)
{
    if (step <= duration::zero()) {
        return;
    }
    std::lock_guard guard(m_mutex);
    m_now.fetch_add(step.count(), std::memory_order_acq_rel);
    for (const auto& waiter : m_waiters) {
        waiter.wakeup->notify_all();
    }
}

void VirtualClock::advanceTo(time_point target)
{
    std::lock_guard guard(m_mutex);
    if (target > now()) {
        m_now.store(target.time_since_epoch().count(), std::memory_order_release);
    }
    for (const auto& waiter : m_waiters) {
        waiter.wakeup->notify_all();
    }
}

Clock::time_point VirtualClock::awaitPendingDeadline()
{
    std::unique_lock lock(m_mutex);
    time_point earliest = time_point::max();
    m_waitersChanged.wait(lock, [&] {
        for (const auto& waiter : m_waiters) {
            earliest = std::min(earliest, waiter.deadline);
        }
        return earliest != time_point::max();
    });
    return earliest;
}

std::size_t VirtualClock::waiters() const
{
    std::lock_guard guard(m_mutex);
    return m_waiters.size();
}

} // namespace VXCommDeviceFramework
