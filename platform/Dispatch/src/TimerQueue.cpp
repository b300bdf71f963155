/*
 * Keeps work in a map keyed by due time and a running sequence number, so the first entry is the
 * next to run. nextDeadline() drops cancelled entries only once they reach the front.
 */
#include "TimerQueue.h"

#include <algorithm>

namespace Dispatch::detail {

void TimerQueue::push(WorkItem item)
{
    const auto key = std::make_pair(item.due, m_sequence++);
    m_items.emplace(key, std::move(item));
}

std::optional<WorkItem> TimerQueue::popDue(TimePoint time)
{
    if (m_items.empty() || m_items.begin()->first.first > time) {
        return std::nullopt;
    }
    auto node = m_items.extract(m_items.begin());
    return std::move(node.mapped());
}

std::optional<TimePoint> TimerQueue::nextDeadline()
{
    while (!m_items.empty() && m_items.begin()->second.token.isCancelled()) {
        m_items.erase(m_items.begin());
    }
    if (m_items.empty()) {
        return std::nullopt;
    }
    return m_items.begin()->first.first;
}

std::size_t TimerQueue::liveCount() const
{
    return static_cast<std::size_t>(std::count_if(m_items.begin(), m_items.end(),
                                                  [](const auto& entry) { return !entry.second.token.isCancelled(); }));
}

WorkItem TimerQueue::nextRepeat(const WorkItem& item, TimePoint ranAt)
{
    WorkItem next;
    // Due at 100 with interval 10: after a run at 103 the next is due at 110; after one at 135 it
    // is due at 135, so missed repeats collapse into one.
    next.due = std::max(item.due + item.interval, ranAt);
    next.repeating = item.repeating;
    next.interval = item.interval;
    // The same token, so one cancel stops later repeats too.
    next.token = item.token;
    return next;
}

bool runItem(WorkItem& item)
{
    if (item.token.isCancelled()) {
        return false;
    }
    if (item.repeating) {
        (*item.repeating)();
    } else if (item.action) {
        item.action();
    }
    return true;
}

} // namespace Dispatch::detail
