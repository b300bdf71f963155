#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "Reactive/Cancellable.h"
#include "Reactive/Completion.h"
#include "Reactive/Publisher.h"
#include "Reactive/ReactiveExport.h"
#include "Reactive/Subscriber.h"

namespace Reactive::detail {

/// The shared state behind the subjects, Published and share(): a list of subscribers that
/// every send goes to.
///
/// Delivery is a serialising drain. One thread at a time delivers; a send, subscription or
/// completion that arrives meanwhile (from a callback on the delivering thread, or from another
/// thread) is queued and delivered by that same thread when the current event is done, in the
/// order it arrived. So every subscriber sees the same order, nobody waits for another thread,
/// and no lock is held while a subscriber is called. A subscription is an event of the queue
/// too: the new subscriber receives the current value as it stands at that point of the order,
/// then every later event. The list is copy-on-write, so cancelling inside a callback is safe.
template <class O, class F>
class REACTIVE_EXPORT SubjectState final : public Publisher<O, F>,
                                           public std::enable_shared_from_this<SubjectState<O, F>> {
public:
    /// When a send stores the value as the current one: CurrentValueSubject before delivering
    /// it, Published after (readers inside the callbacks still see the old value).
    enum class Store : std::uint8_t { never, beforeDelivery, afterDelivery };

    /// With a current value, subscribers receive it first (CurrentValueSubject, Published).
    explicit SubjectState(std::optional<O> current = std::nullopt) : m_current(current), m_latest(std::move(current)) {}

    void subscribe(std::shared_ptr<Subscriber<O, F>> subscriber) const override
    {
        auto self = std::const_pointer_cast<SubjectState>(this->shared_from_this());
        auto entry = std::make_shared<Entry>(self, std::move(subscriber));
        entry->subscriber->receiveSubscription(entry);
        std::unique_lock lock(m_mutex);
        if (entry->cancelled.load(std::memory_order_acquire)) {
            return;
        }
        if (m_draining) {
            m_queue.emplace_back(std::in_place_index<joinEvent>, std::move(entry));
            return;
        }
        m_draining = true;
        DrainGuard guard{*this, lock};
        join(lock, entry);
        drain(lock);
    }

    /// Sends `value` to every subscriber (now, or after the event being delivered).
    void send(const O& value, Store store = Store::never) const
    {
        std::unique_lock lock(m_mutex);
        if (m_completion) {
            return;
        }
        if (store == Store::beforeDelivery) {
            m_latest = value;
        }
        if (m_draining) {
            m_queue.emplace_back(std::in_place_index<valueEvent>, Sent{value, store});
            return;
        }
        m_draining = true;
        DrainGuard guard{*this, lock};
        deliver(lock, value, store);
        drain(lock);
    }

    /// Ends the subject: queued values are still delivered, later sends are dropped, and later
    /// subscribers receive the completion at once.
    void complete(const Completion<F>& completion) const
    {
        std::unique_lock lock(m_mutex);
        if (m_completion) {
            return;
        }
        m_completion = completion;
        if (m_draining) {
            m_queue.emplace_back(std::in_place_index<completionEvent>, completion);
            return;
        }
        m_draining = true;
        DrainGuard guard{*this, lock};
        finish(lock, completion);
        drain(lock);
    }

    /// The last value sent (CurrentValueSubject::value()); thread-safe copy.
    [[nodiscard]] std::optional<O> latest() const
    {
        std::lock_guard lock(m_mutex);
        return m_latest;
    }

    /// Copies the stored current value into `value` when it changed since `version` (Published's
    /// owner keeps its own copy, so that reading it never races with a store on another thread).
    void refresh(O& value, std::uint64_t& version) const
    {
        if (m_version.load(std::memory_order_acquire) == version) {
            return;
        }
        std::lock_guard lock(m_mutex);
        value = *m_current;
        version = m_version.load(std::memory_order_relaxed);
    }

    [[nodiscard]] bool isCompleted() const
    {
        std::lock_guard lock(m_mutex);
        return m_completion.has_value();
    }

private:
    struct Entry final : Cancellable {
        Entry(std::weak_ptr<SubjectState> owner, std::shared_ptr<Subscriber<O, F>> subscriber)
            : owner(std::move(owner)), subscriber(std::move(subscriber))
        {}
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

    struct Sent {
        O value;
        Store store;
    };
    static constexpr std::size_t valueEvent = 0;
    static constexpr std::size_t completionEvent = 1;
    static constexpr std::size_t joinEvent = 2;
    using Event = std::variant<Sent, Completion<F>, std::shared_ptr<Entry>>;

    /// Gives the delivering role back should a callback throw, so the subject is not stuck.
    struct DrainGuard {
        const SubjectState& state;
        std::unique_lock<std::mutex>& lock;
        DrainGuard(const SubjectState& state, std::unique_lock<std::mutex>& lock) : state(state), lock(lock) {}
        DrainGuard(const DrainGuard&) = delete;
        DrainGuard& operator=(const DrainGuard&) = delete;
        ~DrainGuard()
        {
            if (!lock.owns_lock()) {
                lock.lock();
            }
            state.m_draining = false;
        }
    };

    /// Delivers what was queued while this thread delivered, until nothing is left. The lock is
    /// held on entry and exit, never while a subscriber runs.
    void drain(std::unique_lock<std::mutex>& lock) const
    {
        while (!m_queue.empty()) {
            Event event = std::move(m_queue.front());
            m_queue.pop_front();
            switch (event.index()) {
            case valueEvent: {
                const auto& sent = std::get<valueEvent>(event);
                deliver(lock, sent.value, sent.store);
                break;
            }
            case completionEvent:
                finish(lock, std::get<completionEvent>(event));
                break;
            default:
                join(lock, std::get<joinEvent>(event));
                break;
            }
        }
    }

    void deliver(std::unique_lock<std::mutex>& lock, const O& value, Store store) const
    {
        if (store == Store::beforeDelivery) {
            m_current = value;
        }
        std::shared_ptr<const List> list = m_list;
        lock.unlock();
        if (list) {
            for (const auto& entry : *list) {
                if (!entry->cancelled.load(std::memory_order_acquire)) {
                    entry->subscriber->receive(value);
                }
            }
        }
        list.reset();
        lock.lock();
        if (store == Store::afterDelivery) {
            m_current = value;
            m_version.fetch_add(1, std::memory_order_release);
        }
    }

    void finish(std::unique_lock<std::mutex>& lock, const Completion<F>& completion) const
    {
        m_finished = true;
        std::shared_ptr<const List> list = std::move(m_list);
        lock.unlock();
        if (list) {
            for (const auto& entry : *list) {
                if (!entry->cancelled.exchange(true, std::memory_order_acq_rel)) {
                    entry->subscriber->receiveCompletion(completion);
                }
            }
        }
        list.reset();
        lock.lock();
    }

    void join(std::unique_lock<std::mutex>& lock, const std::shared_ptr<Entry>& entry) const
    {
        if (entry->cancelled.load(std::memory_order_acquire)) {
            return;
        }
        if (m_finished) {
            // The completion is behind this point of the order: that is all there is to see.
            const auto completion = *m_completion;
            lock.unlock();
            if (!entry->cancelled.exchange(true, std::memory_order_acq_rel)) {
                entry->subscriber->receiveCompletion(completion);
            }
            lock.lock();
            return;
        }
        auto list = std::make_shared<List>(m_list ? *m_list : List{});
        list->push_back(entry);
        m_list = std::move(list);
        if (!m_current) {
            return;
        }
        const O current = *m_current;
        lock.unlock();
        if (!entry->cancelled.load(std::memory_order_acquire)) {
            entry->subscriber->receive(current);
        }
        lock.lock();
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

    mutable std::mutex m_mutex;
    mutable bool m_draining = false;
    mutable std::deque<Event> m_queue;
    mutable std::shared_ptr<const List> m_list;
    /// The value a subscriber receives when it joins, in delivery order.
    mutable std::optional<O> m_current;
    /// The last value sent with Store::beforeDelivery, queued or not (CurrentValueSubject::value()).
    mutable std::optional<O> m_latest;
    /// Set when complete() is called: later sends are dropped.
    mutable std::optional<Completion<F>> m_completion;
    /// Set when the completion has been delivered: later subscribers receive only it.
    mutable bool m_finished = false;
    mutable std::atomic<std::uint64_t> m_version{0};
};

} // namespace Reactive::detail
