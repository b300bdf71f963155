/*
 * Collects shared cancellation handles in a vector that `cancelAll` walks without emptying.
 */
#include "Containers/GlobalSubscribers.h"

#include <algorithm>

namespace VexloContainers {

GlobalSubscribers& GlobalSubscribers::shared()
{
    static GlobalSubscribers instance;
    return instance;
}

void GlobalSubscribers::add(const std::shared_ptr<Reactive::AnyCancellable>& subscription)
{
    // Dropping null here lets `cancelAll` dereference its entries unchecked. The search compares
    // pointers, so two separate handles are both kept.
    if (!subscription || std::ranges::find(m_subscribers, subscription) != m_subscribers.end()) {
        return;
    }
    m_subscribers.push_back(subscription);
}

void GlobalSubscribers::add(Reactive::AnyCancellable subscription)
{
    m_subscribers.push_back(std::make_shared<Reactive::AnyCancellable>(std::move(subscription)));
}

void GlobalSubscribers::cancelAll()
{
    for (const auto& subscription : m_subscribers) {
        subscription->cancel();
    }
}

} // namespace VexloContainers
