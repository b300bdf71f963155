#pragma once

#include <cstddef>
#include <memory>

#include "Dispatch/DispatchExport.h"
#include "Dispatch/Scheduler.h"

namespace Dispatch {

/// A fixed pool of worker threads on the monotonic clock; work runs concurrently, timed work at
/// its deadline. Thread contract: any thread. The destructor shuts the pool down as shutDown()
/// does (do not destroy a pool from one of its own workers).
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

    /// Stops the pool before it is destroyed. From now on it takes no work: what is scheduled later
    /// is dropped (destroyed unrun on the caller's thread, its token returned cancelled), work that
    /// has not started is dropped, repeating work stops, and the call returns once the items that
    /// are running have finished and every worker has ended; then it returns true. Any thread may
    /// call it, as often as it likes. From one of the pool's own workers it closes the pool the same
    /// way but cannot wait for the item it is running: it returns false at once, and a later call
    /// from outside the pool (or the destructor) waits.
    bool shutDown() noexcept;

    /// The number of workers the pool was made with (also after shutDown()).
    [[nodiscard]] std::size_t threadCount() const noexcept;

    /// True when called from one of this pool's workers.
    [[nodiscard]] bool isWorkerThread() const noexcept;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace Dispatch
