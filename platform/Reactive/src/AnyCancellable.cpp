/*
 * Owns one piece of teardown work, held as a callback or as a shared Cancellable, and runs it at
 * most once: on cancel(), on being overwritten, or on destruction. Moves and store() hand the work
 * on and leave the source with nothing to run.
 */
#include "Reactive/AnyCancellable.h"

#include <utility>

#include "Reactive/CancellableSet.h"

namespace Reactive {

AnyCancellable::AnyCancellable(std::function<void()> cancel) : m_cancel(std::move(cancel)) {}

AnyCancellable::AnyCancellable(std::shared_ptr<Cancellable> cancellable) : m_cancellable(std::move(cancellable)) {}

AnyCancellable::AnyCancellable(AnyCancellable&& other) noexcept
    : m_cancellable(std::move(other.m_cancellable)), m_cancel(std::move(other.m_cancel))
{
    // A moved-from std::function is valid but unspecified, so it is emptied here; otherwise the
    // source's destructor could run the action too.
    other.m_cancel = nullptr;
}

AnyCancellable& AnyCancellable::operator=(AnyCancellable&& other) noexcept
{
    if (this != &other) {
        cancel();
        m_cancellable = std::move(other.m_cancellable);
        m_cancel = std::move(other.m_cancel);
        other.m_cancel = nullptr;
    }
    return *this;
}

AnyCancellable::~AnyCancellable()
{
    cancel();
}

void AnyCancellable::cancel() noexcept
{
    // Take both out first: cancelling may destroy whatever owns this cancellable.
    auto cancellable = std::move(m_cancellable);
    auto action = std::move(m_cancel);
    m_cancel = nullptr;
    if (cancellable) {
        cancellable->cancel();
    }
    if (action) {
        action();
    }
}

void AnyCancellable::store(CancellableSet& set)
{
    set.insert(std::move(*this));
}

} // namespace Reactive
