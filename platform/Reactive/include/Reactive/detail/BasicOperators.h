/*
 * Relays that sit between one upstream and one downstream subscriber and change, drop, hold back
 * or add events on the way. An event enters through a receive method and leaves through
 * sendValue() or finish(); many relays ask isDone() first so that user functions do not run after
 * the end. Relays that keep state between values guard it with their own mutex and release that
 * before sending, so a subscriber that causes another value from inside its receive() does not
 * meet a locked mutex.
 */
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "Reactive/HandleEvents.h"
#include "Reactive/ReactiveExport.h"
#include "Reactive/detail/LambdaPublisher.h"
#include "Reactive/detail/Relay.h"

namespace Reactive::detail {

/// A relay whose failure type passes through unchanged.
template <class In, class Out, class F>
class REACTIVE_EXPORT PassRelay : public Relay<In, F, Out, F> {
public:
    using Relay<In, F, Out, F>::Relay;
    void receiveCompletion(const Completion<F>& completion) override { this->finish(completion); }
};

template <class In, class Out, class F, class Fn>
class REACTIVE_EXPORT MapRelay final : public PassRelay<In, Out, F> {
public:
    MapRelay(std::shared_ptr<Subscriber<Out, F>> downstream, const Fn& fn)
        : PassRelay<In, Out, F>(std::move(downstream)), m_fn(fn)
    {}
    void receive(const In& value) override
    {
        // Tested before the call, so m_fn and its side effects do not run for a value that arrives
        // after the end.
        if (!this->isDone()) {
            this->sendValue(m_fn(value));
        }
    }

private:
    Fn m_fn;
};

// Maps with a function that can fail: its result is tested as a condition, success sends the held
// value, and an error ends the stream with a failure of type E.
template <class In, class Out, class F, class E, class Fn>
class REACTIVE_EXPORT TryMapRelay final : public Relay<In, F, Out, E> {
public:
    TryMapRelay(std::shared_ptr<Subscriber<Out, E>> downstream, const Fn& fn)
        : Relay<In, F, Out, E>(std::move(downstream)), m_fn(fn)
    {}
    void receive(const In& value) override
    {
        if (this->isDone()) {
            return;
        }
        auto result = m_fn(value);
        if (result) {
            this->sendValue(*result);
        } else {
            this->finish(Completion<E>::failure(std::move(result).error()));
        }
    }
    void receiveCompletion(const Completion<F>& completion) override { this->finish(convertCompletion<E>(completion)); }

private:
    Fn m_fn;
};

template <class In, class Out, class F, class Fn>
class REACTIVE_EXPORT CompactMapRelay final : public PassRelay<In, Out, F> {
public:
    CompactMapRelay(std::shared_ptr<Subscriber<Out, F>> downstream, const Fn& fn)
        : PassRelay<In, Out, F>(std::move(downstream)), m_fn(fn)
    {}
    void receive(const In& value) override
    {
        if (this->isDone()) {
            return;
        }
        // The test asks whether there is a result, not whether it is nonzero: an optional holding
        // 0 is sent, an empty one sends nothing and the stream goes on.
        if (auto result = m_fn(value)) {
            this->sendValue(*result);
        }
    }

private:
    Fn m_fn;
};

template <class O, class F, class Fn>
class REACTIVE_EXPORT FilterRelay final : public PassRelay<O, O, F> {
public:
    FilterRelay(std::shared_ptr<Subscriber<O, F>> downstream, const Fn& fn)
        : PassRelay<O, O, F>(std::move(downstream)), m_fn(fn)
    {}
    void receive(const O& value) override
    {
        if (!this->isDone() && m_fn(value)) {
            this->sendValue(value);
        }
    }

private:
    Fn m_fn;
};

/// scan (publishEach) and reduce (publish at the end).
template <class O, class Acc, class F, class Fn>
class REACTIVE_EXPORT ScanRelay final : public Relay<O, F, Acc, F> {
public:
    ScanRelay(std::shared_ptr<Subscriber<Acc, F>> downstream, const Acc& initial, const Fn& fn, bool publishEach)
        : Relay<O, F, Acc, F>(std::move(downstream)), m_acc(initial), m_fn(fn), m_publishEach(publishEach)
    {}
    void receive(const O& value) override
    {
        if (this->isDone()) {
            return;
        }
        std::unique_lock lock(m_mutex);
        // m_fn runs under the lock so that two values cannot both build on the same old total; it
        // must therefore not send into this relay. Adding from 0 over 1, 2, 3 gives 1, 3, 6.
        m_acc = m_fn(m_acc, value);
        if (m_publishEach) {
            Acc copy = m_acc;
            lock.unlock();
            this->sendValue(copy);
        }
    }
    void receiveCompletion(const Completion<F>& completion) override
    {
        // Only reduce publishes here, and only on a normal finish; a failure passes on without the
        // partial result. An upstream with no values yields the initial value.
        if (!m_publishEach && completion.isFinished() && !this->isDone()) {
            std::unique_lock lock(m_mutex);
            Acc copy = m_acc;
            lock.unlock();
            this->sendValue(copy);
        }
        this->finish(completion);
    }

private:
    std::mutex m_mutex;
    Acc m_acc;
    Fn m_fn;
    const bool m_publishEach;
};

/// collect() (count 0: everything at the end) and collect(count).
template <class O, class F>
class REACTIVE_EXPORT CollectRelay final : public Relay<O, F, std::vector<O>, F> {
public:
    CollectRelay(std::shared_ptr<Subscriber<std::vector<O>, F>> downstream, std::size_t count)
        : Relay<O, F, std::vector<O>, F>(std::move(downstream)), m_count(count)
    {}
    void receive(const O& value) override
    {
        if (this->isDone()) {
            return;
        }
        std::unique_lock lock(m_mutex);
        m_items.push_back(value);
        // With m_count 2, the values 1 to 5 leave as [1, 2] and [3, 4] here, and [5] follows at
        // completion.
        if (m_count != 0 && m_items.size() >= m_count) {
            auto items = std::exchange(m_items, {});
            lock.unlock();
            this->sendValue(items);
        }
    }
    void receiveCompletion(const Completion<F>& completion) override
    {
        if (completion.isFinished() && !this->isDone()) {
            std::unique_lock lock(m_mutex);
            auto items = std::exchange(m_items, {});
            lock.unlock();
            // collect() sends its list even when empty, while collect(count) sends a remainder
            // only if there is one. After a failure neither sends what it has gathered.
            if (m_count == 0 || !items.empty()) {
                this->sendValue(items);
            }
        }
        this->finish(completion);
    }

private:
    std::mutex m_mutex;
    std::vector<O> m_items;
    const std::size_t m_count;
};

/// first(where:) and prefix(count): passes values until the limit, then finishes.
template <class O, class F>
class REACTIVE_EXPORT TakeRelay final : public PassRelay<O, O, F> {
public:
    TakeRelay(std::shared_ptr<Subscriber<O, F>> downstream, std::function<bool(const O&)> predicate, std::size_t count)
        : PassRelay<O, O, F>(std::move(downstream)), m_predicate(std::move(predicate)), m_remaining(count)
    {}
    void receive(const O& value) override
    {
        // The predicate runs outside the lock, and a value it rejects does not use up the count.
        // An empty predicate accepts every value.
        if (this->isDone() || (m_predicate && !m_predicate(value))) {
            return;
        }
        bool last = false;
        {
            std::lock_guard lock(m_mutex);
            // Another thread may have taken the last place since the isDone() test; without this
            // check the unsigned count would wrap below 0.
            if (m_remaining == 0) {
                return;
            }
            // Decided under the lock, so just one value is the last. With a count of 2 the first
            // value leaves 1; the second leaves 0, is sent and then finishes the stream.
            last = --m_remaining == 0;
        }
        this->sendValue(value);
        if (last) {
            this->finish(Completion<F>::finished());
        }
    }
    void receiveSubscription(std::shared_ptr<Cancellable> subscription) override
    {
        // With a limit of 0 no value could reach the finish() in receive(), so the upstream is
        // cancelled and the stream finished here.
        if (m_remaining == 0) {
            subscription->cancel();
            this->finish(Completion<F>::finished());
            return;
        }
        PassRelay<O, O, F>::receiveSubscription(std::move(subscription));
    }

private:
    std::function<bool(const O&)> m_predicate;
    std::mutex m_mutex;
    std::size_t m_remaining;
};

// Overwrites one stored value and sends it only when the upstream finishes. A failure passes on
// without it, and an upstream with no values gives just the completion.
template <class O, class F>
class REACTIVE_EXPORT LastRelay final : public PassRelay<O, O, F> {
public:
    using PassRelay<O, O, F>::PassRelay;
    void receive(const O& value) override
    {
        std::lock_guard lock(m_mutex);
        m_last = value;
    }
    void receiveCompletion(const Completion<F>& completion) override
    {
        if (completion.isFinished() && !this->isDone()) {
            std::unique_lock lock(m_mutex);
            auto last = std::move(m_last);
            lock.unlock();
            if (last) {
                this->sendValue(*last);
            }
        }
        this->finish(completion);
    }

private:
    std::mutex m_mutex;
    std::optional<O> m_last;
};

// Swallows the first m_toDrop values, then passes the rest: with 2, the values 1, 2, 3 give just
// 3.
template <class O, class F>
class REACTIVE_EXPORT DropFirstRelay final : public PassRelay<O, O, F> {
public:
    DropFirstRelay(std::shared_ptr<Subscriber<O, F>> downstream, std::size_t count)
        : PassRelay<O, O, F>(std::move(downstream)), m_toDrop(count)
    {}
    void receive(const O& value) override
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_toDrop > 0) {
                --m_toDrop;
                return;
            }
        }
        this->sendValue(value);
    }

private:
    std::mutex m_mutex;
    std::size_t m_toDrop;
};

// Compares each value with the last one sent, not with all earlier ones: 1, 1, 2, 1 gives 1, 2, 1.
template <class O, class F>
class REACTIVE_EXPORT RemoveDuplicatesRelay final : public PassRelay<O, O, F> {
public:
    RemoveDuplicatesRelay(std::shared_ptr<Subscriber<O, F>> downstream,
                          std::function<bool(const O&, const O&)> isDuplicate)
        : PassRelay<O, O, F>(std::move(downstream)), m_isDuplicate(std::move(isDuplicate))
    {}
    void receive(const O& value) override
    {
        {
            std::lock_guard lock(m_mutex);
            // The first value has nothing to be compared with and passes. m_isDuplicate runs under
            // the lock, so it must not send into this relay.
            if (m_previous && m_isDuplicate(*m_previous, value)) {
                return;
            }
            // Replaced only when a value passes. If values less than 5 apart count as duplicates,
            // 10, 13, 16 sends 10 and 16, because 16 is measured against 10 and not against the
            // dropped 13.
            m_previous = value;
        }
        this->sendValue(value);
    }

private:
    std::function<bool(const O&, const O&)> m_isDuplicate;
    std::mutex m_mutex;
    std::optional<O> m_previous;
};

/// prepend (values before the upstream's first) and append (after it finishes).
template <class O, class F>
class REACTIVE_EXPORT PendRelay final : public PassRelay<O, O, F> {
public:
    PendRelay(std::shared_ptr<Subscriber<O, F>> downstream, std::vector<O> before, std::vector<O> after)
        : PassRelay<O, O, F>(std::move(downstream)), m_before(std::move(before)), m_after(std::move(after))
    {}
    void receiveSubscription(std::shared_ptr<Cancellable> subscription) override
    {
        for (const auto& value : m_before) {
            this->sendValue(value);
        }
        PassRelay<O, O, F>::receiveSubscription(std::move(subscription));
    }
    void receive(const O& value) override { this->sendValue(value); }
    void receiveCompletion(const Completion<F>& completion) override
    {
        // The appended values belong to a normal finish and must go out before finish(); after a
        // failure they are left out.
        if (completion.isFinished()) {
            for (const auto& value : m_after) {
                this->sendValue(value);
            }
        }
        this->finish(completion);
    }

private:
    const std::vector<O> m_before;
    const std::vector<O> m_after;
};

// Drops every value, so downstream learns only when and how the upstream ended.
template <class O, class F>
class REACTIVE_EXPORT IgnoreOutputRelay final : public PassRelay<O, O, F> {
public:
    using PassRelay<O, O, F>::PassRelay;
    void receive(const O&) override {}
};

// Runs the caller's hooks beside the stream without changing it. The hook for a received event
// runs before that event is passed on, and an unset hook is skipped.
template <class O, class F>
class REACTIVE_EXPORT HandleEventsRelay final : public PassRelay<O, O, F> {
public:
    HandleEventsRelay(std::shared_ptr<Subscriber<O, F>> downstream, const HandleEvents<O, F>& events)
        : PassRelay<O, O, F>(std::move(downstream)), m_events(events)
    {}
    void receiveSubscription(std::shared_ptr<Cancellable> subscription) override
    {
        if (m_events.receiveSubscription) {
            m_events.receiveSubscription();
        }
        PassRelay<O, O, F>::receiveSubscription(std::move(subscription));
    }
    void receive(const O& value) override
    {
        if (this->isDone()) {
            return;
        }
        if (m_events.receiveOutput) {
            m_events.receiveOutput(value);
        }
        this->sendValue(value);
    }
    void receiveCompletion(const Completion<F>& completion) override
    {
        if (this->isDone()) {
            return;
        }
        if (m_events.receiveCompletion) {
            m_events.receiveCompletion(completion);
        }
        this->finish(completion);
    }

protected:
    // Being noexcept, this ends the program if an exception leaves the cancel hook, so the hook
    // has to handle its own errors.
    void onCancel() noexcept override
    {
        if (m_events.receiveCancel) {
            m_events.receiveCancel();
        }
    }

private:
    HandleEvents<O, F> m_events;
};

// Passes values untouched and rebuilds the completion, because Completion<F> and Completion<G> are
// separate types. m_fn is called only for a failure.
template <class O, class F, class G, class Fn>
class REACTIVE_EXPORT MapErrorRelay final : public Relay<O, F, O, G> {
public:
    MapErrorRelay(std::shared_ptr<Subscriber<O, G>> downstream, const Fn& fn)
        : Relay<O, F, O, G>(std::move(downstream)), m_fn(fn)
    {}
    void receive(const O& value) override { this->sendValue(value); }
    void receiveCompletion(const Completion<F>& completion) override
    {
        if (completion.isFinished()) {
            this->finish(Completion<G>::finished());
        } else {
            this->finish(Completion<G>::failure(m_fn(completion.error())));
        }
    }

private:
    Fn m_fn;
};

/// replaceError and setFailureType.
template <class O, class F, class G>
class REACTIVE_EXPORT ReplaceErrorRelay final : public Relay<O, F, O, G> {
public:
    ReplaceErrorRelay(std::shared_ptr<Subscriber<O, G>> downstream, std::optional<O> replacement)
        : Relay<O, F, O, G>(std::move(downstream)), m_replacement(std::move(replacement))
    {}
    void receive(const O& value) override { this->sendValue(value); }
    void receiveCompletion(const Completion<F>& completion) override
    {
        // With replacement 0, an upstream that sends 5 and then fails gives 5, 0 and a normal
        // finish.
        if (completion.isFailure() && m_replacement) {
            this->sendValue(*m_replacement);
        }
        this->finish(Completion<G>::finished());
    }

private:
    std::optional<O> m_replacement;
};

} // namespace Reactive::detail
