/*
 * Keeps the main queue bound while it holds a scheduler pointer; a move passes the pointer on and
 * leaves null, so only one object unbinds.
 */
#include "Dispatch/MainQueueBinding.h"

#include <utility>

#include "Dispatch/DispatchQueue.h"

namespace Dispatch {

MainQueueBinding::MainQueueBinding(MainQueueBinding&& other) noexcept
    : m_scheduler(std::exchange(other.m_scheduler, nullptr))
{}

MainQueueBinding& MainQueueBinding::operator=(MainQueueBinding&& other) noexcept
{
    if (this != &other) {
        // The old scheduler must be unbound before its pointer is overwritten.
        release();
        m_scheduler = std::exchange(other.m_scheduler, nullptr);
    }
    return *this;
}

MainQueueBinding::~MainQueueBinding()
{
    release();
}

void MainQueueBinding::release() noexcept
{
    if (m_scheduler != nullptr) {
        DispatchQueue::unbindMain(std::exchange(m_scheduler, nullptr));
    }
}

} // namespace Dispatch
