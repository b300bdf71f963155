#include "Domain/ReadWriteLock.h"

#include "Dispatch/DispatchQueue.h"

namespace VexloDomain {

ReadWriteLock::ReadWriteLock(std::string label)
    : m_lock(std::make_shared<LogCentral::ReadWriteLock>(std::move(label))), m_writes(std::make_shared<Writes>())
{}

void ReadWriteLock::read(const std::function<void()>& work) const
{
    {
        std::unique_lock guard(m_writes->mutex);
        const auto target = m_writes->submitted;
        m_writes->finished.wait(guard, [&] { return m_writes->done >= target; });
    }
    m_lock->read(work);
}

void ReadWriteLock::write(std::function<void()> work)
{
    {
        const std::scoped_lock guard(m_writes->mutex);
        ++m_writes->submitted;
        m_writes->waiting.push_back(std::move(work));
        if (m_writes->draining) {
            return;
        }
        m_writes->draining = true;
    }
    // The worker holds what the writes need, not the lock: a lock may go while they wait. Were
    // the pool to drop it at the program's end, nothing would be left holding itself.
    Dispatch::DispatchQueue::global().async([lock = m_lock, writes = m_writes] { drain(lock, writes); });
}

void ReadWriteLock::drain(const std::shared_ptr<LogCentral::ReadWriteLock>& lock, const std::shared_ptr<Writes>& writes)
{
    for (;;) {
        std::function<void()> work;
        {
            const std::scoped_lock guard(writes->mutex);
            if (writes->waiting.empty()) {
                writes->draining = false;
                return;
            }
            work = std::move(writes->waiting.front());
            writes->waiting.pop_front();
        }
        lock->write(work);
        {
            const std::scoped_lock guard(writes->mutex);
            ++writes->done;
        }
        writes->finished.notify_all();
    }
}

} // namespace VexloDomain
