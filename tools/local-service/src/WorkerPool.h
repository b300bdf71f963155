#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <httplib.h>

namespace LocalService {

/// The server's workers: one thread per connection being served, started as connections come
/// while every thread is busy, up to `maxThreads`; beyond that connections wait their turn.
/// Threads stay for the life of the pool. `enqueue` from the accepting thread; `shutdown` runs
/// what is queued and joins every thread.
class WorkerPool final : public httplib::TaskQueue {
public:
    WorkerPool(std::size_t minThreads, std::size_t maxThreads);
    ~WorkerPool() override;
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void enqueue(std::function<void()> job) override;
    void shutdown() override;

private:
    void work();
    void startThreadLocked();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    std::vector<std::thread> m_threads;
    std::size_t m_idle = 0;
    std::size_t m_maxThreads;
    bool m_shuttingDown = false;
};

} // namespace LocalService
