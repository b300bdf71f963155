#pragma once

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "Reactive/Cancellable.h"
#include "Reactive/Completion.h"
#include "Reactive/Publisher.h"
#include "Reactive/Subscriber.h"

namespace Reactive::detail {

/// The shared state behind the subjects, Published and share(): a list of subscribers that
/// every send goes to. Sends are serialised (one send is delivered to everyone before the next
/// starts, also across threads), so all subscribers see the same order; a send from inside a
/// delivery on the same thread is delivered at once, nested. The list is copy-on-write, so a
/// send costs one snapshot, and subscribing or cancelling inside a callback is safe.
template <class O, class F>
class SubjectState final : public Publisher<O, F>, public std::enable_shared_from_this<SubjectState<O, F>> {
public:
    /// With a current value, subscribers receive it first (CurrentValueSubject, Published).
    explicit SubjectState(std::optional<O> current = std::nullopt) : m_current(std::move(current)) {}

    void subscribe(std::shared_ptr<Subscriber<O, F>> subscriber) const override
    {
        auto self = std::const_pointer_cast<SubjectState>(this->shared_from_this());
        auto entry = std::make_shared<Entry>(self, subscriber);
        subscriber->receiveSubscription(entry);
        // The send lock keeps a concurrent send from overtaking the current value.
        std::lock_guard sendLock(m_sendMutex);
        std::optional<Completion<F>> completion;
        std::optional<O> current;
        {
            std::lock_guard lock(m_mutex);
            if (entry->cancelled.load(std::memory_order_acquire)) {
                return;
            }
            if (m_completion) {
                completion = m_completion;
            } else {
                auto list = std::make_shared<List>(m_list ? *m_list : List{});
                list->push_back(entry);
                m_list = std::move(list);
                current = m_current;
            }
        }
        if (completion) {
            subscriber->receiveCompletion(*completion);
            return;
        }
        if (current) {
            deliver(*entry, *current);
        }
    }

    /// When a send stores the value as the current one.
    enum class Store { never, beforeDelivery, afterDelivery };

    /// Sends `value` to every subscriber. CurrentValueSubject stores it before delivery;
    /// Published after, so readers inside the callbacks still see the old value.
    void send(const O& value, Store store = Store::never) const
    {
        std::lock_guard sendLock(m_sendMutex);
        std::shared_ptr<const List> list;
        {
            std::lock_guard lock(m_mutex);
            if (m_completion) {
                return;
            }
            if (store == Store::beforeDelivery) {
                m_current = value;
            }
            list = m_list;
        }
        if (list) {
            for (const auto& entry : *list) {
                deliver(*entry, value);
            }
        }
        if (store == Store::afterDelivery) {
            std::lock_guard lock(m_mutex);
            m_current = value;
        }
    }

    void complete(const Completion<F>& completion) const
    {
        std::lock_guard sendLock(m_sendMutex);
        std::shared_ptr<const List> list;
        {
            std::lock_guard lock(m_mutex);
            if (m_completion) {
                return;
            }
            m_completion = completion;
            list = std::move(m_list);
        }
        if (list) {
            for (const auto& entry : *list) {
                if (!entry->cancelled.exchange(true, std::memory_order_acq_rel)) {
                    entry->subscriber->receiveCompletion(completion);
                }
            }
        }
    }

    /// The stored current value (CurrentValueSubject, Published); thread-safe copy.
    [[nodiscard]] std::optional<O> current() const
    {
        std::lock_guard lock(m_mutex);
        return m_current;
    }

    /// The current value without locking: only for the one thread that sends (Published's owner).
    [[nodiscard]] const O& currentOnSendingThread() const { return *m_current; }

    [[nodiscard]] bool hasSubscribers() const
    {
        std::lock_guard lock(m_mutex);
        return m_list && !m_list->empty();
    }

private:
    struct Entry final : Cancellable {
        Entry(std::weak_ptr<SubjectState> owner, std::shared_ptr<Subscriber<O, F>> subscriber)
            : owner(std::move(owner)), subscriber(std::move(subscriber))
        {
        }
        void cancel() noexcept override
        {
            if (cancelled.exchange(true, std::memory_order_acq_rel)) {
                return;
            }
            if (auto state = owner.lock()) {
                state->remove(this);
            }
        }
        std::weak_ptr<SubjectState> owner;
        const std::shared_ptr<Subscriber<O, F>> subscriber;
        std::atomic<bool> cancelled{false};
    };
    using List = std::vector<std::shared_ptr<Entry>>;

    static void deliver(Entry& entry, const O& value)
    {
        if (!entry.cancelled.load(std::memory_order_acquire)) {
            entry.subscriber->receive(value);
        }
    }

    void remove(const Entry* entry) const
    {
        std::shared_ptr<const List> old;
        std::lock_guard lock(m_mutex);
        if (!m_list) {
            return;
        }
        auto list = std::make_shared<List>();
        list->reserve(m_list->size());
        std::copy_if(m_list->begin(), m_list->end(), std::back_inserter(*list),
                     [entry](const auto& item) { return item.get() != entry; });
        old = std::exchange(m_list, std::move(list));
    }

    mutable std::recursive_mutex m_sendMutex;
    mutable std::mutex m_mutex;
    mutable std::shared_ptr<const List> m_list;
    mutable std::optional<O> m_current;
    mutable std::optional<Completion<F>> m_completion;
};

} // namespace Reactive::detail
