#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace LocalService {

/// Raised once when the service stops; every wait of the service (delays, slow clients) ends at
/// once when it is. Thread-safe.
class StopSignal {
public:
    void raise()
    {
        {
            std::lock_guard lock(m_mutex);
            m_raised = true;
        }
        m_changed.notify_all();
    }
    bool raised() const { return m_raised.load(); }
    /// Waits for `duration`; false when the signal was raised before it passed.
    bool sleepFor(std::chrono::milliseconds duration) const
    {
        std::unique_lock lock(m_mutex);
        return !m_changed.wait_for(lock, duration, [this] { return m_raised.load(); });
    }

private:
    std::atomic<bool> m_raised{false};
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
};

} // namespace LocalService
