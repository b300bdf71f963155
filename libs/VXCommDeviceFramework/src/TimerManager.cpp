/*
 * Runs one-shot actions on a single loop thread, taken from a map ordered by deadline and then by
 * a running number. Adding or deleting a timer only edits the map under the lock; the loop waits
 * for the earliest deadline, takes that entry out and runs it unlocked. Stopping lets the action
 * in progress finish, drops what is pending and runs the terminate handler last.
 */
#include "TimerManager.h"

#include <exception>
#include <future>
#include <system_error>

#include "CommsLog.h"

namespace VXCommDeviceFramework {

TimerManager::TimerManager(std::shared_ptr<Clock> clock) : m_clock(std::move(clock))
{
    try {
        m_thread = std::thread([this] { waitLoop(); });
    } catch (const std::system_error& error) {
        throw std::system_error(error.code(), "thread constructor failed");
    }
}

TimerManager::~TimerManager()
{
    shutdown();
}

void TimerManager::shutdown()
{
    {
        std::lock_guard guard(m_mutex);
        m_stop = true;
    }
    m_wakeup.notify_all();
    // A thread cannot join itself, so a call from an action only raises the stop flag and returns.
    // A repeated call finds nothing left to join.
    if (m_thread.joinable() && !isLoopThread()) {
        m_thread.join();
    }
}

TimerId TimerManager::addTimer(std::chrono::milliseconds delay, Action action)
{
    return addTimer(m_clock->now() + delay, std::move(action));
}

TimerId TimerManager::addTimer(Clock::time_point deadline, Action action)
{
    TimerId id;
    {
        std::lock_guard guard(m_mutex);
        id = TimerId{deadline, m_nextSequence++};
        if (m_stop) {
            return id; // never to run: `action` goes with this call, after the lock
        }
        m_timers.emplace(id, std::move(action));
    }
    // Wakes the loop even while it waits for another timer, since the new deadline may be the
    // sooner one.
    m_wakeup.notify_all();
    return id;
}

void TimerManager::deleteTimer(TimerId id)
{
    std::lock_guard guard(m_mutex);
    m_timers.erase(id);
}

void TimerManager::deleteAllTimers()
{
    std::lock_guard guard(m_mutex);
    m_timers.clear();
}

void TimerManager::setTerminateHandler(Action action)
{
    std::lock_guard guard(m_mutex);
    m_terminateHandler = std::move(action);
}

std::size_t TimerManager::size() const
{
    std::lock_guard guard(m_mutex);
    return m_timers.size();
}

bool TimerManager::drain(std::chrono::milliseconds bound)
{
    if (isLoopThread()) {
        return false;
    }
    // Shared with the probe, because this call may give up at `bound` and return before the probe
    // runs.
    auto ran = std::make_shared<std::promise<void>>();
    auto done = ran->get_future();
    {
        std::lock_guard guard(m_mutex);
        if (m_stop) {
            return true;
        }
    }
    addTimer(m_clock->now(), [ran] { ran->set_value(); });
    return done.wait_for(bound) == std::future_status::ready;
}

bool TimerManager::isLoopThread() const
{
    // After the join `m_thread` holds the empty id, which matches no running thread.
    return std::this_thread::get_id() == m_thread.get_id();
}

void TimerManager::waitLoop()
{
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        if (m_timers.empty()) {
            m_clock->waitUntil(lock, m_wakeup, Clock::time_point::max());
            continue;
        }
        auto earliest = m_timers.begin();
        // After a wait the loop starts over and looks up the earliest entry again, as that timer
        // may have been deleted or overtaken meanwhile.
        if (m_clock->now() < earliest->first.deadline) {
            m_clock->waitUntil(lock, m_wakeup, earliest->first.deadline);
            continue;
        }
        // Removed before it runs, so the action may add timers (even for the same instant) and
        // cancel others freely.
        Action action = std::move(earliest->second);
        m_timers.erase(earliest);
        lock.unlock();
        // An exception leaving the thread function would end the whole process; caught here, it
        // costs only this one action.
        try {
            action();
        } catch (const std::exception& error) {
            logError("Timer action failed: {}", error.what());
        } catch (...) {
            logError("Timer action failed");
        }
        action = nullptr; // captured state is released on this thread, before the lock is taken
        lock.lock();
    }
    Action terminate = std::move(m_terminateHandler);
    m_timers.clear();
    lock.unlock();
    if (terminate) {
        terminate();
    }
}

} // namespace VXCommDeviceFramework
