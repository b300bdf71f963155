/*
 * Jobs pass through one locked queue from enqueue to the loop in work, which runs each outside the
 * lock so that other threads can go on taking jobs.
 */
#include "WorkerPool.h"

#include <algorithm>

namespace LocalService {

WorkerPool::WorkerPool(std::size_t minThreads, std::size_t maxThreads)
    : m_maxThreads(std::max<std::size_t>({maxThreads, minThreads, 1}))
{
    std::lock_guard lock(m_mutex);
    while (m_threads.size() < minThreads)
        startThreadLocked();
}

WorkerPool::~WorkerPool()
{
    shutdown();
}

void WorkerPool::startThreadLocked()
{
    m_threads.emplace_back([this] { work(); });
}

void WorkerPool::enqueue(std::function<void()> job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
        // Counts queued jobs against idle threads, as a notified thread stays idle until it wakes.
        // With one idle and two jobs queued, 2 > 1 starts another.
        if (m_jobs.size() > m_idle && m_threads.size() < m_maxThreads)
            startThreadLocked();
    }
    m_wake.notify_one();
}

void WorkerPool::shutdown()
{
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(m_mutex);
        m_shuttingDown = true;
        // Joining must happen without the lock, which workers need to empty the queue. The swap
        // also leaves nothing to join when the destructor calls shutdown again.
        threads.swap(m_threads);
    }
    m_wake.notify_all();
    for (auto& thread : threads)
        thread.join();
}

void WorkerPool::work()
{
    while (true) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            ++m_idle;
            m_wake.wait(lock, [this] { return !m_jobs.empty() || m_shuttingDown; });
            --m_idle;
            if (m_jobs.empty())
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job();
    }
}

} // namespace LocalService
