#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "Dispatch/CancellationToken.h"
#include "Dispatch/Time.h"

namespace Dispatch::detail {

/// One piece of scheduled work: one-shot (`action`) or repeating (`repeating` every `interval`).
struct WorkItem {
    TimePoint due;
    Action action;
    std::shared_ptr<RepeatingAction> repeating;
    Duration interval{};
    CancellationToken token;
};

/// Scheduled work ordered by due time, then by the order it was added. Not thread-safe: its
/// owner guards it.
class TimerQueue {
public:
    void push(WorkItem item);

    /// Removes and returns the earliest item due at or before `time`, if any (cancelled ones
    /// included: the caller skips them).
    std::optional<WorkItem> popDue(TimePoint time);

    /// Due time of the earliest live item; cancelled items at the front are dropped on the way.
    std::optional<TimePoint> nextDeadline();

    /// Items not cancelled.
    [[nodiscard]] std::size_t liveCount() const;

    [[nodiscard]] bool empty() const noexcept { return m_items.empty(); }
    void clear() noexcept { m_items.clear(); }

    /// The repeat of `item` after it ran at `ranAt`: one interval after its due time, or
    /// `ranAt` when that has passed already.
    static WorkItem nextRepeat(const WorkItem& item, TimePoint ranAt);

private:
    std::map<std::pair<TimePoint, std::uint64_t>, WorkItem> m_items;
    std::uint64_t m_sequence = 0;
};

/// Runs one item (a repeating one once) unless it is cancelled; returns whether it ran.
bool runItem(WorkItem& item);

} // namespace Dispatch::detail
