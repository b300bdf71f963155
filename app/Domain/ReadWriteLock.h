#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "LogCentral/ReadWriteLock.h"

namespace Dispatch {
class DispatchQueue;
}

namespace VexloDomain {

/// Guards data that several threads read and write (picture caches, the log file). Reads run on
/// the caller's thread and may overlap each other; writes are queued, run one at a time in
/// submission order, each alone, and the writer does not wait. A read waits for every write
/// submitted before it, so a caller that writes and then reads sees its own write. Two locks
/// with the same label are equal (and hash alike), whatever they guard.
/// Thread contract: any thread; work run on a lock must not read that lock.
class ReadWriteLock {
public:
    explicit ReadWriteLock(std::string label);
    ~ReadWriteLock();
    ReadWriteLock(const ReadWriteLock&) = delete;
    ReadWriteLock& operator=(const ReadWriteLock&) = delete;

    [[nodiscard]] const std::string& label() const noexcept { return m_lock->label(); }

    /// Runs `work` now, after the writes submitted before, alongside other reads.
    void read(const std::function<void()>& work) const;
    /// Queues `work` to run alone after everything submitted before it; returns at once.
    void write(std::function<void()> work);

    friend bool operator==(const ReadWriteLock& a, const ReadWriteLock& b) { return a.label() == b.label(); }

private:
    struct Progress {
        std::mutex mutex;
        std::condition_variable finished;
        std::uint64_t submitted = 0;
        std::uint64_t done = 0;
    };

    // Shared with queued writes, so a write still pending when the lock goes keeps them alive.
    std::shared_ptr<LogCentral::ReadWriteLock> m_lock;
    std::shared_ptr<Progress> m_progress;
    std::unique_ptr<Dispatch::DispatchQueue> m_writes;
};

} // namespace VexloDomain

template <>
struct std::hash<VexloDomain::ReadWriteLock> {
    std::size_t operator()(const VexloDomain::ReadWriteLock& lock) const noexcept
    {
        return std::hash<std::string>{}(lock.label());
    }
};
