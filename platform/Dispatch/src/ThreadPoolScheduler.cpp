#include "Dispatch/ThreadPoolScheduler.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "Parker.h"
#include "TimerQueue.h"

namespace Dispatch {

namespace {
TimePoint monotonicNow()
{
    return std::chrono::time_point_cast<Duration>(std::chrono::steady_clock::now());
}
} // namespace

struct ThreadPoolScheduler::State {
    /// A worker's own place to sleep. Each worker parks alone, so a push wakes exactly the one
    /// it picks and nothing else contends for the pool's lock on the way up.
    struct Worker {
        detail::Parker parker;
        /// Whether its last wait was short (see detail::shortWait).
        bool lastWaitWasShort = false;
    };

    std::mutex mutex;
    detail::TimerQueue queue;
    bool stopping = false;
    /// How many items the workers are running.
    std::atomic<std::size_t> running{0};
    /// Parked workers, the last to park on top: a push wakes the one that ran most recently,
    /// whose stack and caches are still warm.
    std::vector<Worker*> idle;
    std::vector<std::unique_ptr<Worker>> parkers;
    std::vector<std::jthread> workers;

    static thread_local const State* current;

    void push(detail::WorkItem item)
    {
        Worker* wake = nullptr;
        {
            std::lock_guard lock(mutex);
            queue.push(std::move(item));
            if (!idle.empty()) {
                wake = idle.back();
                idle.pop_back();
            }
        }
        if (wake != nullptr) {
            wake->parker.unpark();
        }
    }

    void work(Worker& self)
    {
        current = this;
        std::unique_lock lock(mutex);
        while (!stopping) {
            const auto next = queue.nextDeadline();
            const auto now = monotonicNow();
            if (!next || *next > now) {
                // Parks until a push picks this worker or the earliest deadline comes. A wake
                // that comes before the park is kept by the parker, so none is lost.
                idle.push_back(&self);
                lock.unlock();
                const auto spin = self.lastWaitWasShort ? detail::shortWait : Duration::zero();
                if (next) {
                    (void)self.parker.parkUntil(*next, spin);
                } else {
                    self.parker.park(spin);
                }
                self.lastWaitWasShort = monotonicNow() - now < detail::shortWait;
                lock.lock();
                // Still listed when it woke by itself (its deadline came): off the list again.
                std::erase(idle, &self);
                continue;
            }
            auto item = queue.popDue(now);
            if (!item) {
                continue;
            }
            running.fetch_add(1, std::memory_order_relaxed);
            lock.unlock();
            const bool ran = detail::runItem(*item);
            running.fetch_sub(1, std::memory_order_relaxed);
            lock.lock();
            if (ran && item->repeating && !item->token.isCancelled() && !stopping) {
                // This worker looks at the queue again next, so nobody else needs waking.
                queue.push(detail::TimerQueue::nextRepeat(*item, monotonicNow()));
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
    m_state->parkers.reserve(threadCount);
    m_state->idle.reserve(threadCount);
    m_state->workers.reserve(threadCount);
    for (std::size_t i = 0; i < threadCount; ++i) {
        auto& worker = *m_state->parkers.emplace_back(std::make_unique<State::Worker>());
        m_state->workers.emplace_back([state = m_state.get(), &worker] { state->work(worker); });
    }
}

ThreadPoolScheduler::~ThreadPoolScheduler()
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopping = true;
    }
    for (const auto& worker : m_state->parkers) {
        worker->parker.unpark();
    }
    m_state->workers.clear(); // joins
    detail::TimerQueue dropped;
    {
        std::lock_guard lock(m_state->mutex);
        std::swap(dropped, m_state->queue);
    }
}

bool ThreadPoolScheduler::isBusy() const noexcept
{
    return m_state->running.load(std::memory_order_relaxed) > 0;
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
