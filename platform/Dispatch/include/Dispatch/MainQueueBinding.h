#pragma once

#include "Dispatch/DispatchExport.h"

namespace Dispatch {

class Scheduler;

/// Keeps the main queue bound to a main-loop scheduler for as long as it lives (move-only).
/// Obtained from DispatchQueue::bindMain(); destroying it unbinds the main queue, after which
/// work sent to the main queue is held until the next binding. The bound scheduler must outlive it.
class DISPATCH_EXPORT [[nodiscard]] MainQueueBinding {
public:
    MainQueueBinding(MainQueueBinding&& other) noexcept;
    MainQueueBinding& operator=(MainQueueBinding&& other) noexcept;
    MainQueueBinding(const MainQueueBinding&) = delete;
    MainQueueBinding& operator=(const MainQueueBinding&) = delete;
    ~MainQueueBinding();

    /// False after it was moved from.
    [[nodiscard]] bool isActive() const noexcept { return m_scheduler != nullptr; }

private:
    friend class DispatchQueue;
    explicit MainQueueBinding(Scheduler* scheduler) noexcept : m_scheduler(scheduler) {}
    void release() noexcept;

    Scheduler* m_scheduler = nullptr;
};

} // namespace Dispatch
