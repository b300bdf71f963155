#pragma once

#include <atomic>
#include <utility>

#include "Dispatch/DispatchQueue.h"
#include "Dispatch/Scheduler.h"

namespace VexloDomain::testing {

/// Delivers the HTTP results on a serial queue of its own and counts the deliveries that have
/// returned, so a test sees whether a delivery is held up waiting for another thread.
class CountingDelivery final : public Dispatch::Scheduler {
public:
    [[nodiscard]] Dispatch::TimePoint now() const override { return m_queue.now(); }
    Dispatch::CancellationToken schedule(Dispatch::Action action) override
    {
        return m_queue.schedule(counted(std::move(action)));
    }
    Dispatch::CancellationToken schedule(Dispatch::Duration delay, Dispatch::Action action) override
    {
        return m_queue.schedule(delay, counted(std::move(action)));
    }
    Dispatch::CancellationToken scheduleRepeating(Dispatch::Duration interval,
                                                  Dispatch::RepeatingAction action) override
    {
        return m_queue.scheduleRepeating(interval, std::move(action));
    }

    std::atomic<int> returned{0};

private:
    Dispatch::Action counted(Dispatch::Action action)
    {
        return [this, action = std::move(action)]() mutable {
            action();
            ++returned;
        };
    }
    Dispatch::DispatchQueue m_queue{"delivery"};
};

} // namespace VexloDomain::testing
