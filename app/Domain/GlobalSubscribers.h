#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "Reactive/AnyCancellable.h"

namespace VexloDomain {

/// A set of subscriptions that may be shared: a copy holds the same subscriptions, so cancelling
/// them through any copy cancels them for all. The application keeps one for work that must
/// outlive the object that started it (a finished ride's recording, a confirmed deletion) until
/// sign-out; services that start from it copy it and add their own subscriptions to their copy
/// only. A subscription is cancelled when cancelAll() runs on a set holding it, or when the last
/// set holding it goes away.
/// Thread contract: the owner's thread (the main thread).
class GlobalSubscribers {
public:
    /// Takes ownership of `cancellable`; it stays in this set (and its later copies).
    void insert(Reactive::AnyCancellable cancellable);
    /// Cancels every subscription held, in insertion order, and keeps them in the set.
    void cancelAll() noexcept;

    [[nodiscard]] std::size_t size() const noexcept { return m_subscribers.size(); }
    [[nodiscard]] bool empty() const noexcept { return m_subscribers.empty(); }

private:
    std::vector<std::shared_ptr<Reactive::AnyCancellable>> m_subscribers;
};

} // namespace VexloDomain
