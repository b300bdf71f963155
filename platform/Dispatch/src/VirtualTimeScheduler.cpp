/*
 * Runs scheduled work on a clock that moves only when told to. The schedule calls stamp items with
 * a due time from that clock and queue them; runOneTurn() runs what is due, runUntilIdle() repeats
 * turns until nothing is, and advanceTo() moves the clock from deadline to deadline, running the
 * work on the calling thread. The mutex guards clock, queue and hook but is not held while actions
 * or the hook run, so these may schedule more.
 */
#include "Dispatch/VirtualTimeScheduler.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

#include "TimerQueue.h"

namespace Dispatch {

struct VirtualTimeScheduler::State {
    mutable std::mutex mutex;
    TimePoint now;
    detail::TimerQueue queue;
    std::function<void(TimePoint)> timeMoved;
    Duration timeMovedStep{};
};

VirtualTimeScheduler::VirtualTimeScheduler(TimePoint origin) : m_state(std::make_unique<State>())
{
    m_state->now = origin;
}

VirtualTimeScheduler::~VirtualTimeScheduler() = default;

TimePoint VirtualTimeScheduler::now() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->now;
}

CancellationToken VirtualTimeScheduler::schedule(Action action)
{
    return schedule(Duration::zero(), std::move(action));
}

CancellationToken VirtualTimeScheduler::schedule(Duration delay, Action action)
{
    detail::WorkItem item;
    item.action = std::move(action);
    auto token = item.token;
    std::lock_guard lock(m_state->mutex);
    item.due = m_state->now + std::max(delay, Duration::zero());
    m_state->queue.push(std::move(item));
    return token;
}

CancellationToken VirtualTimeScheduler::scheduleRepeating(Duration interval, RepeatingAction action)
{
    if (interval <= Duration::zero()) {
        throw std::invalid_argument("scheduleRepeating needs an interval above zero");
    }
    detail::WorkItem item;
    item.repeating = std::make_shared<RepeatingAction>(std::move(action));
    item.interval = interval;
    auto token = item.token;
    std::lock_guard lock(m_state->mutex);
    item.due = m_state->now + interval;
    m_state->queue.push(std::move(item));
    return token;
}

std::size_t VirtualTimeScheduler::runOneTurn()
{
    std::vector<detail::WorkItem> turn;
    TimePoint now;
    {
        std::lock_guard lock(m_state->mutex);
        now = m_state->now;
        // Everything due is collected before anything runs, so work that an action schedules with
        // no delay waits for the next turn.
        while (auto item = m_state->queue.popDue(now)) {
            turn.push_back(std::move(*item));
        }
    }
    std::size_t ran = 0;
    for (auto& item : turn) {
        // Checked just before each run, so an item can still cancel a later one of the same turn.
        if (!detail::runItem(item)) {
            continue;
        }
        ++ran;
        if (item.repeating && !item.token.isCancelled()) {
            std::lock_guard lock(m_state->mutex);
            m_state->queue.push(detail::TimerQueue::nextRepeat(item, m_state->now));
        }
    }
    return ran;
}

// An action that keeps scheduling work without delay keeps this loop going.
std::size_t VirtualTimeScheduler::runUntilIdle()
{
    std::size_t ran = 0;
    for (;;) {
        {
            std::lock_guard lock(m_state->mutex);
            const auto next = m_state->queue.nextDeadline();
            if (!next || *next > m_state->now) {
                return ran;
            }
        }
        ran += runOneTurn();
    }
}

std::size_t VirtualTimeScheduler::advance(Duration by)
{
    return advanceTo(now() + std::max(by, Duration::zero()));
}

std::size_t VirtualTimeScheduler::advanceTo(TimePoint time)
{
    std::size_t ran = runUntilIdle();
    for (;;) {
        TimePoint moved;
        std::function<void(TimePoint)> hook;
        {
            std::lock_guard lock(m_state->mutex);
            if (m_state->now >= time) {
                break;
            }
            auto target = time;
            // Going from 0 to 100 with one item due at 30 and a step of 20, the clock stops at 20,
            // 30, 50, 70, 90 and 100, and the hook hears of each stop before the work due there
            // runs.
            if (const auto next = m_state->queue.nextDeadline(); next && *next < target) {
                target = std::max(m_state->now, *next);
            }
            if (m_state->timeMoved && m_state->timeMovedStep > Duration::zero()) {
                target = std::min(target, m_state->now + m_state->timeMovedStep);
            }
            m_state->now = target;
            moved = target;
            hook = m_state->timeMoved;
        }
        if (hook) {
            hook(moved);
        }
        ran += runUntilIdle();
    }
    return ran + runUntilIdle();
}

void VirtualTimeScheduler::setTimeMoved(std::function<void(TimePoint)> hook, Duration step)
{
    std::lock_guard lock(m_state->mutex);
    m_state->timeMoved = std::move(hook);
    m_state->timeMovedStep = step;
}

std::size_t VirtualTimeScheduler::pendingCount() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->queue.liveCount();
}

std::optional<TimePoint> VirtualTimeScheduler::nextDeadline() const
{
    std::lock_guard lock(m_state->mutex);
    // Although the method is const, this drops cancelled items from the front of the queue.
    return m_state->queue.nextDeadline();
}

} // namespace Dispatch
