#pragma once

#include <mutex>
#include <shared_mutex>
#include <string>
#include <utility>

#include "LogCentral/LogCentralExport.h"

namespace LogCentral {

/// A reader-writer lock with a label. `read` runs its work at the same time as other reads;
/// `write` runs its work alone, after every earlier and before every later read or write, and
/// returns as soon as it ran. Thread contract: any thread; the work must not call back into the
/// same lock.
class LOGCENTRAL_EXPORT ReadWriteLock {
public:
    explicit ReadWriteLock(std::string label);

    ReadWriteLock(const ReadWriteLock&) = delete;
    ReadWriteLock& operator=(const ReadWriteLock&) = delete;

    [[nodiscard]] const std::string& label() const noexcept { return m_label; }

    template <class Work>
    decltype(auto) read(Work&& work) const
    {
        const std::shared_lock lock(m_mutex);
        return std::forward<Work>(work)();
    }

    template <class Work>
    void write(Work&& work)
    {
        const std::unique_lock lock(m_mutex);
        std::forward<Work>(work)();
    }

private:
    std::string m_label;
    mutable std::shared_mutex m_mutex;
};

} // namespace LogCentral
