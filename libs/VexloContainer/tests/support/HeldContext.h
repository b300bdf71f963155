#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "VexloContainer/ObjectContext.h"

namespace VexloContainer::testing {

/// Keeps a background context's queue busy, as a long save does, until released. A caller
/// that waits on the queue would hang the test: after `bound` the hold lets go by itself and
/// `outlived()` tells that it had to, so such a caller fails instead.
class HeldContext {
public:
    explicit HeldContext(ObjectContext& context, std::chrono::seconds bound = std::chrono::seconds(10))
        : m_state(std::make_shared<State>())
    {
        context.perform([state = m_state] {
            std::unique_lock lock(state->mutex);
            state->holding = true;
            state->changed.notify_all();
            state->changed.wait(lock, [&] { return state->released; });
        });
        {
            std::unique_lock lock(m_state->mutex);
            m_state->changed.wait(lock, [&] { return m_state->holding; });
        }
        m_watchdog = std::jthread([state = m_state, bound](const std::stop_token& stop) {
            std::unique_lock lock(state->mutex);
            if (!state->changed.wait_for(lock, stop, bound, [&] { return state->released; })) {
                state->outlived = true;
                state->released = true;
                state->changed.notify_all();
            }
        });
    }
    ~HeldContext() { release(); }
    HeldContext(const HeldContext&) = delete;
    HeldContext& operator=(const HeldContext&) = delete;

    void release()
    {
        std::lock_guard lock(m_state->mutex);
        m_state->released = true;
        m_state->changed.notify_all();
    }
    /// The hold had to let go by itself: something waited on the queue for the whole bound.
    [[nodiscard]] bool outlived() const
    {
        std::lock_guard lock(m_state->mutex);
        return m_state->outlived;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable_any changed;
        bool holding = false;
        bool released = false;
        bool outlived = false;
    };
    std::shared_ptr<State> m_state;
    std::jthread m_watchdog;
};

} // namespace VexloContainer::testing
