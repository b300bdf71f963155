/*
 * Keeps subscriptions behind shared pointers, so cancelling through one set reaches every copy
 * that holds the same entries.
 */
#include "Domain/GlobalSubscribers.h"

namespace VexloDomain {

void GlobalSubscribers::insert(Reactive::AnyCancellable cancellable)
{
    m_subscribers.push_back(std::make_shared<Reactive::AnyCancellable>(std::move(cancellable)));
}

void GlobalSubscribers::cancelAll() noexcept
{
    for (const auto& subscriber : m_subscribers) {
        subscriber->cancel();
    }
}

} // namespace VexloDomain
