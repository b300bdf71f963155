#include "Dispatch/ThreadPoolScheduler.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "TimerQueue.h"

namespace Dispatch {

namespace {
TimePoint monotonicNow()
{
    return std::chrono::time_point_cast<Duration>(std::chrono::steady_clock::now());
}
} // namespace

struct ThreadPoolScheduler::State {
    std::mutex mutex;
    std::condition_variable wake;
    detail::TimerQueue queue;
    bool stopping = false;
    std::vector<std::jthread> workers;

    static thread_local const State* current;

    void push(detail::WorkItem item)
    {
        {
            std::lock_guard lock(mutex);
            queue.push(std::move(item));
        }
        wake.notify_one();
    }

    void work()
    {
        current = this;
        std::unique_lock lock(mutex);
        while (!stopping) {
            const auto next = queue.nextDeadline();
            if (!next) {
                wake.wait(lock);
                continue;
            }
            const auto now = monotonicNow();
            if (*next > now) {
                wake.wait_until(lock, std::chrono::steady_clock::time_point(*next));
                continue;
            }
            auto item = queue.popDue(now);
            if (!item) {
                continue;
            }
            lock.unlock();
            const bool ran = detail::runItem(*item);
            lock.lock();
            if (ran && item->repeating && !item->token.isCancelled() && !stopping) {
                queue.push(detail::TimerQueue::nextRepeat(*item, monotonicNow()));
                wake.notify_one();
            }
            // The item's captures are destroyed outside the lock.
            lock.unlock();
            item.reset();
            lock.lock();
        }
    }
};

thread_local const ThreadPoolScheduler::State* ThreadPoolScheduler::State::current = nullptr;

ThreadPoolScheduler::ThreadPoolScheduler(std::size_t threadCount) : m_state(std::make_unique<State>())
{
    if (threadCount == 0) {
        threadCount = std::max<std::size_t>(2, std::thread::hardware_concurrency());
    }
    m_state->workers.reserve(threadCount);
    for (std::size_t i = 0; i < threadCount; ++i) {
        m_state->workers.emplace_back([state = m_state.get()] { state->work(); });
    }
}

ThreadPoolScheduler::~ThreadPoolScheduler()
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopping = true;
    }
    m_state->wake.notify_all();
    m_state->workers.clear(); // joins
    detail::TimerQueue dropped;
    {
        std::lock_guard lock(m_state->mutex);
        std::swap(dropped, m_state->queue);
    }
}

TimePoint ThreadPoolScheduler::now() const
{
    return monotonicNow();
}

CancellationToken ThreadPoolScheduler::schedule(Action action)
{
    return schedule(Duration::zero(), std::move(action));
}

CancellationToken ThreadPoolScheduler::schedule(Duration delay, Action action)
{
    detail::WorkItem item;
    item.due = monotonicNow() + std::max(delay, Duration::zero());
    item.action = std::move(action);
    auto token = item.token;
    m_state->push(std::move(item));
    return token;
}

CancellationToken ThreadPoolScheduler::scheduleRepeating(Duration interval, RepeatingAction action)
{
    if (interval <= Duration::zero()) {
        throw std::invalid_argument("scheduleRepeating needs an interval above zero");
    }
    detail::WorkItem item;
    item.due = monotonicNow() + interval;
    item.repeating = std::make_shared<RepeatingAction>(std::move(action));
    item.interval = interval;
    auto token = item.token;
    m_state->push(std::move(item));
    return token;
}

std::size_t ThreadPoolScheduler::threadCount() const noexcept
{
    return m_state->workers.size();
}

bool ThreadPoolScheduler::isWorkerThread() const noexcept
{
    return State::current == m_state.get();
}

} // namespace Dispatch
