#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

#include "Dispatch/DispatchQueue.h"
#include "Dispatch/VirtualTimeScheduler.h"

namespace VexloKeychain::testing {

/// The main queue of a test: a virtual-time run loop that also wakes the test thread when
/// another thread (the HTTP worker, the keychain worker, the system bus) hands it work, so a test waits for a
/// real answer without sleeping.
class MainLoop final : public Dispatch::Scheduler {
public:
    MainLoop() : m_binding(*Dispatch::DispatchQueue::bindMain(*this)) {}

    Dispatch::TimePoint now() const override { return m_virtual.now(); }
    using Scheduler::schedule;
    Dispatch::CancellationToken schedule(Dispatch::Action action) override
    {
        auto token = m_virtual.schedule(std::move(action));
        poke();
        return token;
    }
    Dispatch::CancellationToken schedule(Dispatch::Duration delay, Dispatch::Action action) override
    {
        auto token = m_virtual.schedule(delay, std::move(action));
        poke();
        return token;
    }
    Dispatch::CancellationToken scheduleRepeating(Dispatch::Duration interval,
                                                  Dispatch::RepeatingAction action) override
    {
        auto token = m_virtual.scheduleRepeating(interval, std::move(action));
        poke();
        return token;
    }

    /// Runs the loop until `done` holds; waits for other threads' work in between. False when
    /// nothing arrived for `bound` (a broken build, not a timing assumption).
    bool runUntil(const std::function<bool()>& done, std::chrono::seconds bound = std::chrono::seconds(60))
    {
        for (;;) {
            std::uint64_t seen = 0;
            {
                std::lock_guard lock(m_mutex);
                seen = m_posted;
            }
            m_virtual.runUntilIdle();
            if (done()) {
                return true;
            }
            std::unique_lock lock(m_mutex);
            if (!m_changed.wait_for(lock, bound, [&] { return m_posted != seen; })) {
                return false;
            }
        }
    }
    /// Runs the loop until at least `count` timers wait on virtual time (another thread's time
    /// limits armed).
    bool runUntilWaiting(std::size_t count)
    {
        return runUntil([&] { return m_virtual.pendingCount() >= count; });
    }
    /// Moves virtual time (timeouts) and runs what falls due.
    void advance(Dispatch::Duration by) { m_virtual.advance(by); }

private:
    void poke()
    {
        {
            std::lock_guard lock(m_mutex);
            ++m_posted;
        }
        m_changed.notify_all();
    }

    Dispatch::VirtualTimeScheduler m_virtual;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::uint64_t m_posted = 0;
    Dispatch::MainQueueBinding m_binding;
};

} // namespace VexloKeychain::testing
