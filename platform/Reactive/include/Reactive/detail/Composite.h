/*
 * Lets one downstream subscriber be fed by several upstreams. An Inner per upstream tags its
 * events with a key and passes them to the parent, where innerValue and innerCompletion come from
 * the derived class and answer through sendValue and finish. The atomic flag m_done ends it all:
 * whichever of cancel() and finish() sets it first does the teardown, and later calls return at
 * once.
 */
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "Reactive/Cancellable.h"
#include "Reactive/ReactiveExport.h"
#include "Reactive/Subscriber.h"

namespace Reactive::detail {

/// Base of the operators with several upstreams (merge, combineLatest, zip, flatMap,
/// switchToLatest, catch, retry): it is the downstream's subscription and holds one
/// subscription per upstream, by key. Derived state is guarded by m_mutex.
template <class Out, class OutF>
class REACTIVE_EXPORT Composite : public Cancellable, public std::enable_shared_from_this<Composite<Out, OutF>> {
public:
    explicit Composite(std::shared_ptr<Subscriber<Out, OutF>> downstream) : m_downstream(std::move(downstream)) {}

    void cancel() noexcept override
    {
        if (m_done.exchange(true, std::memory_order_acq_rel)) {
            return;
        }
        cancelAll();
    }

    void storeSubscription(std::size_t key, std::shared_ptr<Cancellable> subscription)
    {
        {
            // The flag is read under the lock that cancelAll takes after m_done is set. A
            // subscription arriving during teardown is therefore either in the map before the swap
            // or sees the flag and is cancelled below.
            std::lock_guard lock(m_mutex);
            if (!isDone()) {
                m_subscriptions[key] = std::move(subscription);
                return;
            }
        }
        // Runs outside the lock because cancel() may call back into this object and m_mutex is not
        // recursive.
        subscription->cancel();
    }

protected:
    // D must be the object's real type, as the cast is unchecked, and a shared_ptr must already
    // own the object, so this cannot be used in a constructor.
    template <class D>
    std::shared_ptr<D> self()
    {
        return std::static_pointer_cast<D>(this->shared_from_this());
    }

    [[nodiscard]] bool isDone() const noexcept { return m_done.load(std::memory_order_acquire); }

    void sendValue(const Out& value)
    {
        if (!isDone()) {
            m_downstream->receive(value);
        }
    }

    void finish(const Completion<OutF>& completion)
    {
        if (m_done.exchange(true, std::memory_order_acq_rel)) {
            return;
        }
        // The upstreams are stopped before the downstream hears of the end. This takes m_mutex, so
        // finish() must be called without holding it.
        cancelAll();
        m_downstream->receiveCompletion(completion);
    }

    /// Forgets (and, with `cancel`, stops) one upstream. Caller must not hold m_mutex.
    void dropSubscription(std::size_t key, bool cancel)
    {
        // Declared outside the locked scope so that cancelling and releasing the subscription both
        // happen after unlocking.
        std::shared_ptr<Cancellable> subscription;
        {
            std::lock_guard lock(m_mutex);
            auto it = m_subscriptions.find(key);
            if (it == m_subscriptions.end()) {
                return;
            }
            subscription = std::move(it->second);
            m_subscriptions.erase(it);
        }
        if (cancel && subscription) {
            subscription->cancel();
        }
    }

    void cancelAll() noexcept
    {
        std::map<std::size_t, std::shared_ptr<Cancellable>> subscriptions;
        {
            std::lock_guard lock(m_mutex);
            subscriptions.swap(m_subscriptions);
        }
        for (auto& [key, subscription] : subscriptions) {
            if (subscription) {
                subscription->cancel();
            }
        }
    }

    const std::shared_ptr<Subscriber<Out, OutF>> m_downstream;
    std::mutex m_mutex;

private:
    std::atomic<bool> m_done{false};
    std::map<std::size_t, std::shared_ptr<Cancellable>> m_subscriptions;
};

/// One upstream of a Composite: forwards its events to `parent` with its key.
template <class T, class E, class Parent, class Key>
class REACTIVE_EXPORT Inner final : public Subscriber<T, E> {
public:
    // The strong reference to the parent keeps the shared state alive for as long as an upstream
    // holds this subscriber.
    Inner(std::shared_ptr<Parent> parent, Key key) : m_parent(std::move(parent)), m_key(key) {}
    void receiveSubscription(std::shared_ptr<Cancellable> subscription) override
    {
        m_parent->storeSubscription(static_cast<std::size_t>(m_key), std::move(subscription));
    }
    void receive(const T& value) override { m_parent->innerValue(m_key, value); }
    void receiveCompletion(const Completion<E>& completion) override { m_parent->innerCompletion(m_key, completion); }

private:
    const std::shared_ptr<Parent> m_parent;
    const Key m_key;
};

// Carries a position in its type, so a parent can pick the matching tuple element at compile time,
// yet still converts to the std::size_t used as map key.
template <std::size_t I>
struct REACTIVE_EXPORT Index {
    constexpr operator std::size_t() const noexcept { return I; }
};

} // namespace Reactive::detail
