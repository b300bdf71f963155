/*
 * State machines for operators that draw on more than one subscription, or share one among many
 * subscribers. In those built on Composite, each source is subscribed under a key and its
 * subscriber calls back with that key, so the state knows which source spoke. Counters and queues
 * change under m_mutex, while sendValue(), finish() and user functions run after it is released.
 * Sharing works apart from Composite: one subject fans the single upstream out, a missing subject
 * tells a subscriber to connect, and a count of subscribers decides when to cancel.
 */
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "Reactive/AnyCancellable.h"
#include "Reactive/ReactiveExport.h"
#include "Reactive/detail/Composite.h"
#include "Reactive/detail/LambdaPublisher.h"
#include "Reactive/detail/SubjectState.h"

namespace Reactive::detail {

/// merge / MergeMany: values as they come, finished when every upstream has finished.
template <class O, class F>
class REACTIVE_EXPORT MergeState final : public Composite<O, F> {
public:
    // m_active holds the full count before any upstream is subscribed. Otherwise an upstream that
    // finishes inside its own subscribe() could bring the count to 0 and end the merge before the
    // rest were reached.
    MergeState(std::shared_ptr<Subscriber<O, F>> downstream, std::size_t count)
        : Composite<O, F>(std::move(downstream)), m_active(count)
    {}

    void start(const std::vector<AnyPublisher<O, F>>& publishers)
    {
        auto me = this->template self<MergeState>();
        // With no upstreams no innerCompletion() would ever come, so the merge has to finish here.
        if (publishers.empty()) {
            this->finish(Completion<F>::finished());
            return;
        }
        // An upstream can end the merge while the loop runs, for example by failing synchronously;
        // the remaining ones are then not subscribed.
        for (std::size_t i = 0; i < publishers.size() && !this->isDone(); ++i) {
            publishers[i].subscribe(std::make_shared<Inner<O, F, MergeState, std::size_t>>(me, i));
        }
    }
    void innerValue(std::size_t, const O& value) { this->sendValue(value); }
    void innerCompletion(std::size_t key, const Completion<F>& completion)
    {
        if (completion.isFailure()) {
            this->finish(completion);
            return;
        }
        this->dropSubscription(key, false);
        bool last = false;
        {
            std::lock_guard lock(this->m_mutex);
            // Decrement and test share one lock, so of several upstreams finishing on different
            // threads just one sees 0. With 3 upstreams the count goes 2, 1, 0.
            last = --m_active == 0;
        }
        if (last) {
            this->finish(completion);
        }
    }

private:
    std::size_t m_active;
};

template <class O, class F>
AnyPublisher<O, F> mergeAll(std::vector<AnyPublisher<O, F>> publishers)
{
    return makePublisher<O, F>([publishers = std::move(publishers)](std::shared_ptr<Subscriber<O, F>> downstream) {
        auto state = std::make_shared<MergeState<O, F>>(downstream, publishers.size());
        // The state is itself the cancel handle. It is handed over before start() because an
        // upstream may send synchronously, and a subscriber must get its subscription before any
        // value.
        downstream->receiveSubscription(state);
        state->start(publishers);
    });
}

/// combineLatest (zip == false) and zip (zip == true) over a tuple of upstreams.
template <bool IsZip, class F, class... Ts>
class REACTIVE_EXPORT CombineState final : public Composite<std::tuple<Ts...>, F> {
    using Out = std::tuple<Ts...>;
    static constexpr std::size_t N = sizeof...(Ts);

public:
    using Composite<Out, F>::Composite;

    template <class... Ps>
    void start(const Ps&... publishers)
    {
        auto me = this->template self<CombineState>();
        startEach(me, std::index_sequence_for<Ts...>{}, publishers...);
    }

    // The position travels in the type Index<I>, so std::get can pick the slot at compile time and
    // each upstream can have its own value type.
    template <std::size_t I, class T>
    void innerValue(Index<I>, const T& value)
    {
        std::optional<Out> out;
        {
            std::lock_guard lock(this->m_mutex);
            if constexpr (IsZip) {
                // Zip pairs by position: with 1 and 2 queued from the first upstream and nothing
                // from the second, an x from the second sends (1, x) and leaves 2 waiting.
                std::get<I>(m_queues).push_back(value);
                if (allHaveValues(std::index_sequence_for<Ts...>{})) {
                    out = popFront(std::index_sequence_for<Ts...>{});
                }
            } else {
                // combineLatest keeps only the newest value of each upstream: once 1 and x are
                // stored, a 2 sends (2, x). Nothing is sent until every slot is filled.
                std::get<I>(m_latest) = value;
                if (allHaveValues(std::index_sequence_for<Ts...>{})) {
                    out = latest(std::index_sequence_for<Ts...>{});
                }
            }
        }
        if (out) {
            this->sendValue(*out);
        }
        // The tuple just sent may have used the last queued value of an upstream that finished
        // earlier, and that upstream has no further event to trigger the check.
        if constexpr (IsZip) {
            finishZipIfExhausted();
        }
    }

    template <std::size_t I>
    void innerCompletion(Index<I>, const Completion<F>& completion)
    {
        if (completion.isFailure()) {
            this->finish(completion);
            return;
        }
        this->dropSubscription(I, false);
        bool finishNow = false;
        {
            std::lock_guard lock(this->m_mutex);
            // A finished combineLatest upstream keeps its stored value, which still goes into
            // later tuples, so a normal end comes only when all N have finished.
            m_finished[I] = true;
            ++m_finishedCount;
            finishNow = m_finishedCount == N;
        }
        if (finishNow) {
            this->finish(completion);
        } else if constexpr (IsZip) {
            // If the upstream that just finished has an empty queue, the zip ends now. If it still
            // has values queued, the check in innerValue() ends it once they are paired.
            finishZipIfExhausted();
        }
    }

private:
    // The comma fold subscribes in tuple order. subscribeOne() tests isDone() for each upstream,
    // because an earlier one can end the stream while it is being subscribed.
    template <std::size_t... Is, class... Ps>
    void startEach(const std::shared_ptr<CombineState>& me, std::index_sequence<Is...>, const Ps&... publishers)
    {
        (subscribeOne<Is>(me, publishers), ...);
    }
    template <std::size_t I, class P>
    void subscribeOne(const std::shared_ptr<CombineState>& me, const P& publisher)
    {
        if (!this->isDone()) {
            using T = std::tuple_element_t<I, Out>;
            publisher.subscribe(std::make_shared<Inner<T, F, CombineState, Index<I>>>(me, Index<I>{}));
        }
    }
    template <std::size_t... Is>
    bool allHaveValues(std::index_sequence<Is...>) const
    {
        if constexpr (IsZip) {
            return (!std::get<Is>(m_queues).empty() && ...);
        } else {
            return (std::get<Is>(m_latest).has_value() && ...);
        }
    }
    template <std::size_t... Is>
    Out latest(std::index_sequence<Is...>) const
    {
        return Out{*std::get<Is>(m_latest)...};
    }
    template <std::size_t... Is>
    Out popFront(std::index_sequence<Is...>)
    {
        // Needs every queue to be non-empty, which the caller has checked under the same lock. All
        // fronts are copied before any is popped, as front() is a reference into its queue.
        Out out{std::get<Is>(m_queues).front()...};
        (std::get<Is>(m_queues).pop_front(), ...);
        return out;
    }
    template <std::size_t... Is>
    bool anyExhausted(std::index_sequence<Is...>) const
    {
        return ((m_finished[Is] && std::get<Is>(m_queues).empty()) || ...);
    }
    /// A zip can never pair again once a finished upstream has nothing queued.
    void finishZipIfExhausted()
    {
        bool exhausted = false;
        {
            std::lock_guard lock(this->m_mutex);
            exhausted = anyExhausted(std::index_sequence_for<Ts...>{});
        }
        if (exhausted) {
            this->finish(Completion<F>::finished());
        }
    }

    std::tuple<std::optional<Ts>...> m_latest;
    std::tuple<std::deque<Ts>...> m_queues;
    bool m_finished[N] = {};
    std::size_t m_finishedCount = 0;
};

/// flatMap (switchLatest false) and switchToLatest (true): an outer upstream of values that each
/// become an inner publisher.
template <class In, class Out, class F, class Fn>
class REACTIVE_EXPORT FlatMapState final : public Composite<Out, F> {
    // Key 0 belongs to the outer upstream and inner keys start at 1, so when switching, an
    // m_currentKey of 0 can mean that no inner publisher is running.
    static constexpr std::size_t outerKey = 0;

public:
    // A limit of 0 is raised to 1; with 0 every value would go to m_waiting and no inner publisher
    // would ever start. The limit is not applied when switchLatest is set.
    FlatMapState(std::shared_ptr<Subscriber<Out, F>> downstream, const Fn& fn, std::size_t maxPublishers,
                 bool switchLatest)
        : Composite<Out, F>(std::move(downstream)), m_fn(fn), m_maxPublishers(maxPublishers == 0 ? 1 : maxPublishers),
          m_switchLatest(switchLatest)
    {}

    void innerValue(std::size_t key, const Out& value)
    {
        {
            std::lock_guard lock(this->m_mutex);
            // A replaced inner publisher may still send while it is being dropped; its key no
            // longer matches, so the value is ignored.
            if (m_switchLatest && key != m_currentKey) {
                return;
            }
        }
        this->sendValue(value);
    }

    void outerValue(std::size_t, const In& value)
    {
        std::size_t key = 0;
        std::size_t previous = 0;
        {
            std::lock_guard lock(this->m_mutex);
            // With a limit of 2 and two inner publishers running, a third value waits here until
            // innerCompletion() takes it out.
            if (!m_switchLatest && m_active >= m_maxPublishers) {
                m_waiting.push_back(value);
                return;
            }
            key = ++m_nextKey;
            previous = std::exchange(m_currentKey, key);
            // When switching, a new inner publisher takes over the place of the one it replaces:
            // the first value gives key 1 and a count of 1, the second gives key 2 and the count
            // stays 1. Only a previous of 0, meaning nothing was running, adds one.
            if (!m_switchLatest || previous == 0) {
                ++m_active;
            }
        }
        if (m_switchLatest && previous != 0) {
            this->dropSubscription(previous, true);
        }
        subscribeInner(key, value);
    }

    void outerCompletion(const Completion<F>& completion)
    {
        if (completion.isFailure()) {
            this->finish(completion);
            return;
        }
        this->dropSubscription(outerKey, false);
        bool finishNow = false;
        {
            std::lock_guard lock(this->m_mutex);
            m_outerFinished = true;
            // Inner publishers that run or wait keep the stream open after the outer upstream has
            // finished; the last innerCompletion() then ends it.
            finishNow = m_active == 0 && m_waiting.empty();
        }
        if (finishNow) {
            this->finish(completion);
        }
    }

    void innerCompletion(std::size_t key, const Completion<F>& completion)
    {
        if (completion.isFailure()) {
            bool current = true;
            {
                std::lock_guard lock(this->m_mutex);
                // A replaced inner publisher must not end the stream by failing, since its values
                // no longer count either.
                current = !m_switchLatest || key == m_currentKey;
            }
            if (current) {
                this->finish(completion);
            }
            return;
        }
        this->dropSubscription(key, false);
        std::optional<In> next;
        bool finishNow = false;
        {
            std::lock_guard lock(this->m_mutex);
            // Its place in m_active has passed to its successor, so decrementing here would give
            // that place up twice.
            if (m_switchLatest && key != m_currentKey) {
                return; // a replaced inner publisher
            }
            if (m_switchLatest) {
                // Marks that nothing is running, so that outerValue() counts the next inner
                // publisher as a new one.
                m_currentKey = 0;
            }
            --m_active;
            if (!m_waiting.empty()) {
                next = std::move(m_waiting.front());
                m_waiting.pop_front();
            } else {
                finishNow = m_outerFinished && m_active == 0;
            }
        }
        if (next) {
            // The waiting value goes back through outerValue() to get a fresh key and be counted
            // in m_active.
            outerValue(outerKey, *next);
        } else if (finishNow) {
            this->finish(completion);
        }
    }

    /// The outer upstream's subscriber.
    class Outer final : public Subscriber<In, F> {
    public:
        explicit Outer(std::shared_ptr<FlatMapState> state) : m_state(std::move(state)) {}
        void receiveSubscription(std::shared_ptr<Cancellable> subscription) override
        {
            m_state->storeSubscription(outerKey, std::move(subscription));
        }
        void receive(const In& value) override
        {
            if (!m_state->isDoneForOuter()) {
                m_state->outerValue(outerKey, value);
            }
        }
        void receiveCompletion(const Completion<F>& completion) override { m_state->outerCompletion(completion); }

    private:
        const std::shared_ptr<FlatMapState> m_state;
    };

    [[nodiscard]] bool isDoneForOuter() const noexcept { return this->isDone(); }

private:
    struct InnerSubscriber final : Subscriber<Out, F> {
        InnerSubscriber(std::shared_ptr<FlatMapState> state, std::size_t key) : state(std::move(state)), key(key) {}
        void receiveSubscription(std::shared_ptr<Cancellable> subscription) override
        {
            state->storeSubscription(key, std::move(subscription));
        }
        void receive(const Out& value) override { state->innerValue(key, value); }
        void receiveCompletion(const Completion<F>& completion) override { state->innerCompletion(key, completion); }
        const std::shared_ptr<FlatMapState> state;
        const std::size_t key;
    };

    void subscribeInner(std::size_t key, const In& value)
    {
        if (this->isDone()) {
            return;
        }
        auto inner = m_fn(value);
        using P = decltype(inner);
        auto subscriber = std::make_shared<InnerSubscriber>(this->template self<FlatMapState>(), key);
        if constexpr (std::is_same_v<typename P::Failure, F>) {
            AnyPublisher<Out, F>(inner).subscribe(subscriber);
        } else {
            // An inner publisher that cannot fail has the failure type Never and is lifted to F
            // here, so that the same subscriber type fits both cases.
            AnyPublisher<Out, Never>(inner).template setFailureType<F>().subscribe(subscriber);
        }
    }

    Fn m_fn;
    const std::size_t m_maxPublishers;
    const bool m_switchLatest;
    std::size_t m_nextKey = 0;
    std::size_t m_currentKey = 0;
    std::size_t m_active = 0;
    bool m_outerFinished = false;
    std::deque<In> m_waiting;
};

/// catch (a failure of the upstream continues with the publisher the handler gives) and retry
/// (every failure subscribes to the upstream again while the handler gives it back).
template <class O, class F, class G>
class REACTIVE_EXPORT CatchState final : public Composite<O, G> {
public:
    using Handler = std::function<std::optional<AnyPublisher<O, G>>(const F&)>;

    CatchState(std::shared_ptr<Subscriber<O, G>> downstream, Handler onFailure, bool retryMode)
        : Composite<O, G>(std::move(downstream)), m_onFailure(std::move(onFailure)), m_retryMode(retryMode)
    {}

    void start(const AnyPublisher<O, F>& upstream)
    {
        upstream.subscribe(
            std::make_shared<Inner<O, F, CatchState, std::size_t>>(this->template self<CatchState>(), m_upstreamKey));
    }

    void innerValue(std::size_t, const O& value) { this->sendValue(value); }

    template <class E>
    void innerCompletion(std::size_t key, const Completion<E>& completion)
    {
        if (completion.isFinished()) {
            this->finish(Completion<G>::finished());
            return;
        }
        if constexpr (std::is_same_v<E, F> && !std::is_same_v<F, Never>) {
            // Catch handles only the first upstream, key 1: a failure of the replacement, key 2,
            // goes downstream even when F and G are the same type. Retry asks the handler after
            // each failure.
            if (m_retryMode || key == m_upstreamKey) {
                this->dropSubscription(key, false);
                if (this->isDone()) {
                    return;
                }
                if (auto next = m_onFailure(completion.error())) {
                    std::size_t nextKey = 0;
                    {
                        std::lock_guard lock(this->m_mutex);
                        // Each new attempt gets its own key, 2, 3 and so on, so that dropping one
                        // subscription by key concerns that attempt alone.
                        nextKey = ++m_lastKey;
                    }
                    next->subscribe(std::make_shared<Inner<O, G, CatchState, std::size_t>>(
                        this->template self<CatchState>(), nextKey));
                    return;
                }
            }
        }
        if constexpr (std::is_same_v<E, G>) {
            this->finish(completion);
        }
    }

private:
    static constexpr std::size_t m_upstreamKey = 1;
    Handler m_onFailure;
    const bool m_retryMode;
    std::size_t m_lastKey = m_upstreamKey;
};

/// share(): one upstream subscription for all current subscribers. Once the upstream has
/// completed, the shared subject keeps only that completion for late subscribers, and the
/// upstream publisher (with everything it captured) is let go.
template <class O, class F>
class REACTIVE_EXPORT ShareState final : public std::enable_shared_from_this<ShareState<O, F>> {
public:
    explicit ShareState(AnyPublisher<O, F> upstream) : m_upstream(std::move(upstream)) {}

    void subscribe(std::shared_ptr<Subscriber<O, F>> subscriber)
    {
        std::shared_ptr<SubjectState<O, F>> subject;
        std::optional<AnyPublisher<O, F>> upstream;
        {
            std::lock_guard lock(m_mutex);
            // No subject means nothing is connected: this is the first subscriber, or the first
            // since the last one left. It alone gets a copy of the upstream, and so it is the one
            // that connects below.
            if (!m_subject) {
                m_subject = std::make_shared<SubjectState<O, F>>();
                upstream = m_upstream;
            }
            subject = m_subject;
            ++m_subscribers;
        }
        auto tracked = std::make_shared<Tracked>(this->shared_from_this(), subject, std::move(subscriber));
        // Joins the subject before the upstream is connected, because values sent synchronously
        // while connecting would otherwise find nobody listening.
        subject->subscribe(tracked);
        if (upstream) {
            // The share stores the connection that owns these closures, so a strong pointer to the
            // share in them could keep both alive.
            std::weak_ptr<ShareState> weak = this->shared_from_this();
            auto connection = upstream->sink(
                [subject, weak](const Completion<F>& completion) {
                    if (auto self = weak.lock()) {
                        // Must come before complete(): the completion makes each Tracked call
                        // leave(), and without m_completed set the last of them would reset the
                        // subject, so a later subscriber would start the upstream again.
                        self->upstreamCompleted(subject);
                    }
                    subject->complete(completion);
                },
                [subject](const O& value) { subject->send(value); });
            std::lock_guard lock(m_mutex);
            // The upstream may have completed, or every subscriber left, while sink() was running.
            // The connection is then not stored and goes out of scope here, after the lock, which
            // was declared later, has been released.
            if (m_subject == subject && !m_completed) {
                m_connection = std::move(connection);
            }
        }
    }

private:
    /// Counts the subscribers so the upstream is cancelled when the last one leaves.
    struct Tracked final : Subscriber<O, F>, Cancellable, std::enable_shared_from_this<Tracked> {
        Tracked(std::shared_ptr<ShareState> share, std::shared_ptr<SubjectState<O, F>> subject,
                std::shared_ptr<Subscriber<O, F>> downstream)
            : share(std::move(share)), subject(std::move(subject)), downstream(std::move(downstream))
        {}
        void receiveSubscription(std::shared_ptr<Cancellable> subscription) override
        {
            {
                std::lock_guard lock(mutex);
                upstream = std::move(subscription);
            }
            // Downstream gets this object as its handle instead of the subject's own, so that a
            // cancel also reaches the share's count.
            downstream->receiveSubscription(this->shared_from_this());
        }
        void receive(const O& value) override { downstream->receive(value); }
        void receiveCompletion(const Completion<F>& completion) override
        {
            // The subject's entry holds this subscriber: let go of it, or the two keep each other
            // (and the share with its upstream) alive.
            takeUpstream();
            // Cancel and completion can race; the exchange lets just one of them call leave(), so
            // each subscriber is subtracted once.
            if (!left.exchange(true)) {
                share->leave(subject);
            }
            downstream->receiveCompletion(completion);
        }
        void cancel() noexcept override
        {
            if (left.exchange(true)) {
                return;
            }
            if (auto subscription = takeUpstream()) {
                subscription->cancel();
            }
            share->leave(subject);
        }
        std::shared_ptr<Cancellable> takeUpstream() noexcept
        {
            // Moving the pointer out leaves the member null, so a second caller gets nothing, and
            // cancel() can use the subscription outside the lock.
            std::lock_guard lock(mutex);
            return std::move(upstream);
        }
        const std::shared_ptr<ShareState> share;
        const std::shared_ptr<SubjectState<O, F>> subject;
        const std::shared_ptr<Subscriber<O, F>> downstream;
        std::mutex mutex;
        std::shared_ptr<Cancellable> upstream;
        std::atomic<bool> left{false};
    };

    void upstreamCompleted(const std::shared_ptr<SubjectState<O, F>>& subject) noexcept
    {
        AnyPublisher<O, F> upstream;
        AnyCancellable connection;
        {
            std::lock_guard lock(m_mutex);
            // A completion that belongs to an earlier subject, already left by its subscribers,
            // must not mark the current one as completed.
            if (m_subject != subject) {
                return;
            }
            m_completed = true;
            std::swap(upstream, m_upstream);
            connection = std::move(m_connection);
        }
        // Both go here, outside the lock (the connection is the sink calling us: it lets its
        // closures go when this callback returns).
    }

    void leave(const std::shared_ptr<SubjectState<O, F>>& subject) noexcept
    {
        AnyCancellable connection;
        {
            std::lock_guard lock(m_mutex);
            // The order of the tests matters: a subscriber of an earlier subject must not reach
            // the decrement, since m_subscribers counts the current one. After completion the
            // subject stays in place for late subscribers.
            if (m_subject != subject || --m_subscribers != 0 || m_completed) {
                return;
            }
            // The next subscriber finds no subject and connects to the upstream anew.
            m_subject.reset();
            connection = std::move(m_connection);
        }
        connection.cancel();
    }

    AnyPublisher<O, F> m_upstream;
    std::mutex m_mutex;
    std::shared_ptr<SubjectState<O, F>> m_subject;
    std::size_t m_subscribers = 0;
    bool m_completed = false;
    AnyCancellable m_connection;
};

} // namespace Reactive::detail
