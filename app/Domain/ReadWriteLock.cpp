#include "Domain/ReadWriteLock.h"

#include "Dispatch/DispatchQueue.h"

namespace VexloDomain {

ReadWriteLock::ReadWriteLock(std::string label)
    : m_lock(std::make_shared<LogCentral::ReadWriteLock>(label)), m_progress(std::make_shared<Progress>()),
      m_writes(std::make_unique<Dispatch::DispatchQueue>(std::move(label)))
{}

ReadWriteLock::~ReadWriteLock()
{
    // Writes already submitted still run: a writer was promised its work is done.
    std::unique_lock guard(m_progress->mutex);
    m_progress->finished.wait(guard, [this] { return m_progress->done == m_progress->submitted; });
}

void ReadWriteLock::read(const std::function<void()>& work) const
{
    {
        std::unique_lock guard(m_progress->mutex);
        const auto target = m_progress->submitted;
        m_progress->finished.wait(guard, [&] { return m_progress->done >= target; });
    }
    m_lock->read(work);
}

void ReadWriteLock::write(std::function<void()> work)
{
    {
        const std::scoped_lock guard(m_progress->mutex);
        ++m_progress->submitted;
    }
    m_writes->async([lock = m_lock, progress = m_progress, work = std::move(work)] {
        lock->write(work);
        {
            const std::scoped_lock guard(progress->mutex);
            ++progress->done;
        }
        progress->finished.notify_all();
    });
}

} // namespace VexloDomain
