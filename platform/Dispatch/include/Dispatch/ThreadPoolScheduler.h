#pragma once

#include <cstddef>
#include <memory>

#include "Dispatch/DispatchExport.h"
#include "Dispatch/Scheduler.h"

namespace Dispatch {

/// A fixed pool of worker threads on the monotonic clock; work runs concurrently, timed work at
/// its deadline. Thread contract: any thread. The destructor drops work that has not started and
/// joins the workers (do not destroy a pool from one of its own workers).
class DISPATCH_EXPORT ThreadPoolScheduler final : public Scheduler {
public:
    /// `threadCount` 0 means one per hardware thread (at least 2).
    explicit ThreadPoolScheduler(std::size_t threadCount = 0);
    ~ThreadPoolScheduler() override;
    ThreadPoolScheduler(const ThreadPoolScheduler&) = delete;
    ThreadPoolScheduler& operator=(const ThreadPoolScheduler&) = delete;

    [[nodiscard]] TimePoint now() const override;
    using Scheduler::schedule;
    CancellationToken schedule(Action action) override;
    CancellationToken schedule(Duration delay, Action action) override;
    CancellationToken scheduleRepeating(Duration interval, RepeatingAction action) override;

    [[nodiscard]] std::size_t threadCount() const noexcept;

    /// True when called from one of this pool's workers.
    [[nodiscard]] bool isWorkerThread() const noexcept;

    /// True while one of its workers runs an item (a snapshot: the next may start at once).
    [[nodiscard]] bool isBusy() const noexcept;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace Dispatch
