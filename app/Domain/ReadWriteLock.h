#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "LogCentral/ReadWriteLock.h"

namespace VexloDomain {

/// Guards data that several threads read and write (picture caches, the log file). Reads run on
/// the caller's thread and may overlap each other; writes are queued, run one at a time in
/// submission order, each alone, and the writer does not wait. A read waits for every write
/// submitted before it, so a caller that writes and then reads sees its own write. Dropping a
/// lock does not wait: the writes already submitted still run, in order, after it has gone (the
/// UI thread lets a picture loader go while its save is queued). Two locks with the same label
/// are equal (and hash alike), whatever they guard.
/// Thread contract: any thread; work run on a lock must not read that lock.
class ReadWriteLock {
public:
    explicit ReadWriteLock(std::string label);
    ~ReadWriteLock() = default;
    ReadWriteLock(const ReadWriteLock&) = delete;
    ReadWriteLock& operator=(const ReadWriteLock&) = delete;

    [[nodiscard]] const std::string& label() const noexcept { return m_lock->label(); }

    /// Runs `work` now, after the writes submitted before, alongside other reads.
    void read(const std::function<void()>& work) const;
    /// Queues `work` to run alone after everything submitted before it; returns at once.
    void write(std::function<void()> work);

    friend bool operator==(const ReadWriteLock& a, const ReadWriteLock& b) { return a.label() == b.label(); }

private:
    struct Writes {
        std::mutex mutex;
        std::condition_variable finished;
        std::uint64_t submitted = 0;
        std::uint64_t done = 0;
        std::deque<std::function<void()>> waiting;
        /// A worker of the shared pool is running the waiting writes.
        bool draining = false;
    };
    /// Runs the waiting writes one after the other until none is left.
    static void drain(const std::shared_ptr<LogCentral::ReadWriteLock>& lock, const std::shared_ptr<Writes>& writes);

    // Shared with the worker that runs the writes, so writes still waiting when the lock goes
    // keep what they need.
    std::shared_ptr<LogCentral::ReadWriteLock> m_lock;
    std::shared_ptr<Writes> m_writes;
};

} // namespace VexloDomain

template <>
struct std::hash<VexloDomain::ReadWriteLock> {
    std::size_t operator()(const VexloDomain::ReadWriteLock& lock) const noexcept
    {
        return std::hash<std::string>{}(lock.label());
    }
};
