/*
 * Turns operator calls into publishers that merely store the upstream and the arguments; work
 * begins when a subscriber arrives. Single-upstream operators mostly go through relayOperator,
 * which makes a fresh relay per subscription, while flatMap, combineLatest, zip, catchError and
 * retry build a state object, hand it downstream as the subscription and only then start the
 * upstreams. share() departs from this by creating one state for all its subscribers. sink and the
 * assign variants end a chain by subscribing and returning the handle that cancels it.
 */
#pragma once

// The definitions of AnyPublisher's members; included at the end of AnyPublisher.h.

#include <memory>
#include <utility>

#include "Reactive/AnyPublisher.h"
#include "Reactive/detail/BasicOperators.h"
#include "Reactive/detail/CombiningOperators.h"
#include "Reactive/detail/EmptyPublisher.h"
#include "Reactive/detail/LambdaPublisher.h"
#include "Reactive/detail/SinkSubscriber.h"
#include "Reactive/detail/TimeOperators.h"

namespace Reactive {

namespace detail {

/// The common shape of a single-upstream operator: make relay R for each subscriber.
template <class Out, class OutF, class R, class O, class F, class... Args>
AnyPublisher<Out, OutF> relayOperator(const AnyPublisher<O, F>& upstream, Args... args)
{
    // The stored arguments are const inside this lambda and are passed to every new relay, so one
    // subscription cannot use up or alter what the next one starts from. They must be copyable,
    // and R's constructor must take the downstream first and then the arguments in this order.
    return makePublisher<Out, OutF>([upstream, args...](std::shared_ptr<Subscriber<Out, OutF>> downstream) {
        auto relay = std::make_shared<R>(downstream, args...);
        connect(relay, upstream, downstream);
    });
}

} // namespace detail

// A default-constructed publisher still points at a real one, which finishes immediately without a
// value.
template <class O, class F>
AnyPublisher<O, F>::AnyPublisher() : m_publisher(std::make_shared<const detail::EmptyPublisher<O, F>>(true))
{}

template <class O, class F>
AnyCancellable AnyPublisher<O, F>::sink(std::function<void(const Completion<F>&)> receiveCompletion,
                                        std::function<void(const O&)> receiveValue) const
{
    auto subscriber =
        std::make_shared<detail::SinkSubscriber<O, F>>(std::move(receiveCompletion), std::move(receiveValue));
    // An upstream that delivers synchronously runs the callbacks inside this call, before the
    // caller has the returned handle. The pointer is copied here because the next line still needs
    // it.
    subscribe(subscriber);
    // The same object is both the subscriber and the thing to cancel, so the handle refers
    // directly to the sink.
    return AnyCancellable(std::shared_ptr<Cancellable>(std::move(subscriber)));
}

template <class O, class F>
AnyCancellable
AnyPublisher<O, F>::sink(std::function<void(const O&)> receiveValue) const requires std::same_as<F, Never>
{
    // The typed empty function selects the two-argument overload; a failure cannot occur here, and
    // a normal finish goes unreported.
    return sink(std::function<void(const Completion<F>&)>{}, std::move(receiveValue));
}

template <class O, class F>
template <class Root>
AnyCancellable AnyPublisher<O, F>::assign(O Root::*member, Root& object) const requires std::same_as<F, Never>
{
    // Only a raw pointer is kept, so the object must outlive the subscription or the handle must
    // be cancelled first. Use assignWeakly when that cannot be guaranteed.
    Root* target = &object;
    return sink([target, member](const O& value) { target->*member = value; });
}

template <class O, class F>
template <class Root>
AnyCancellable AnyPublisher<O, F>::assignWeakly(O Root::*member,
                                                std::weak_ptr<Root> object) const requires std::same_as<F, Never>
{
    // The weak pointer is locked anew per value, which keeps the object alive during the
    // assignment. Once the object is gone, values are ignored, but that alone does not end the
    // subscription.
    return sink([object = std::move(object), member](const O& value) {
        if (auto target = object.lock()) {
            (*target).*member = value;
        }
    });
}

template <class O, class F>
template <class Fn>
AnyPublisher<detail::ResultOf<Fn, O>, F> AnyPublisher<O, F>::map(Fn transform) const
{
    using U = detail::ResultOf<Fn, O>;
    return detail::relayOperator<U, F, detail::MapRelay<O, U, F, Fn>>(*this, std::move(transform));
}

// The result needs one failure type for two sources, the upstream's own failures and the errors
// returned by transform, hence the joined type.
template <class O, class F>
template <class Fn>
AnyPublisher<typename detail::ResultOf<Fn, O>::value_type,
             detail::JoinedFailureT<F, typename detail::ResultOf<Fn, O>::error_type>>
AnyPublisher<O, F>::tryMap(Fn transform) const
{
    using R = detail::ResultOf<Fn, O>;
    static_assert(detail::IsExpected<R>::value, "tryMap's transform returns std::expected<U, E>");
    using U = typename R::value_type;
    using E = detail::JoinedFailureT<F, typename R::error_type>;
    return detail::relayOperator<U, E, detail::TryMapRelay<O, U, F, E, Fn>>(*this, std::move(transform));
}

template <class O, class F>
template <class Fn>
AnyPublisher<typename detail::ResultOf<Fn, O>::value_type, F> AnyPublisher<O, F>::compactMap(Fn transform) const
{
    using R = detail::ResultOf<Fn, O>;
    static_assert(detail::IsOptional<R>::value, "compactMap's transform returns std::optional<U>");
    using U = typename R::value_type;
    return detail::relayOperator<U, F, detail::CompactMapRelay<O, U, F, Fn>>(*this, std::move(transform));
}

template <class O, class F>
template <class Fn>
AnyPublisher<O, F> AnyPublisher<O, F>::filter(Fn isIncluded) const
{
    return detail::relayOperator<O, F, detail::FilterRelay<O, F, Fn>>(*this, std::move(isIncluded));
}

template <class O, class F>
template <class Acc, class Fn>
AnyPublisher<Acc, F> AnyPublisher<O, F>::scan(Acc initial, Fn next) const
{
    // scan and reduce use the same relay with the same arguments; the trailing flag alone tells
    // them apart, true here and false in reduce.
    return detail::relayOperator<Acc, F, detail::ScanRelay<O, Acc, F, Fn>>(*this, std::move(initial), std::move(next),
                                                                           true);
}

template <class O, class F>
template <class Acc, class Fn>
AnyPublisher<Acc, F> AnyPublisher<O, F>::reduce(Acc initial, Fn next) const
{
    return detail::relayOperator<Acc, F, detail::ScanRelay<O, Acc, F, Fn>>(*this, std::move(initial), std::move(next),
                                                                           false);
}

template <class O, class F>
template <class Fn>
AnyPublisher<typename detail::ResultOf<Fn, O>::Output, F> AnyPublisher<O, F>::flatMap(Fn transform,
                                                                                      std::size_t maxPublishers) const
{
    using P = detail::ResultOf<Fn, O>;
    // An inner publisher that cannot fail is accepted beside any F, because its completion can
    // only be a finish, which converts to every failure type.
    static_assert(std::is_same_v<typename P::Failure, F> || std::is_same_v<typename P::Failure, Never>,
                  "flatMap's publishers fail like the upstream, or cannot fail");
    using U = typename P::Output;
    using State = detail::FlatMapState<O, U, F, Fn>;
    return detail::makePublisher<U, F>([upstream = *this, transform = std::move(transform),
                                        maxPublishers](std::shared_ptr<Subscriber<U, F>> downstream) {
        auto state = std::make_shared<State>(downstream, transform, maxPublishers, false);
        // The downstream must have its subscription before the upstream starts, since a
        // synchronous upstream may deliver values during subscribe() and the downstream may want
        // to cancel on the first of them.
        downstream->receiveSubscription(state);
        upstream.subscribe(std::make_shared<typename State::Outer>(state));
    });
}

template <class O, class F>
template <class P>
AnyPublisher<typename P::Output, F> AnyPublisher<O, F>::switchToLatest() const
{
    static_assert(std::is_same_v<typename P::Failure, F> || std::is_same_v<typename P::Failure, Never>,
                  "switchToLatest's publishers fail like the upstream, or cannot fail");
    using U = typename P::Output;
    // The upstream's values are already publishers, so flatMap's state can be reused with a
    // transform that returns its input.
    auto identity = [](const P& inner) { return inner; };
    using State = detail::FlatMapState<O, U, F, decltype(identity)>;
    return detail::makePublisher<U, F>([upstream = *this, identity](std::shared_ptr<Subscriber<U, F>> downstream) {
        // Where flatMap passes the caller's limit and false, this passes a limit of 1 and true,
        // the flag that selects switching.
        auto state = std::make_shared<State>(downstream, identity, 1, true);
        downstream->receiveSubscription(state);
        upstream.subscribe(std::make_shared<typename State::Outer>(state));
    });
}

template <class O, class F>
template <class... Ps>
AnyPublisher<std::tuple<O, typename Ps::Output...>, F> AnyPublisher<O, F>::combineLatest(const Ps&... others) const
{
    // The match is exact: unlike flatMap, a publisher that cannot fail is refused when F is
    // another type, and needs setFailureType first.
    static_assert((std::is_same_v<typename Ps::Failure, F> && ...),
                  "combineLatest joins publishers of one failure type");
    using Out = std::tuple<O, typename Ps::Output...>;
    using State = detail::CombineState<false, F, O, typename Ps::Output...>;
    // Copies of all publishers go into the tuple because the lambda outlives the references in
    // others. This publisher comes first, so an int publisher combined with a string and a bool
    // one yields tuples of int, string, bool in that order.
    return detail::makePublisher<Out, F>(
        [publishers = std::make_tuple(*this, AnyPublisher<typename Ps::Output, F>(others)...)](
            std::shared_ptr<Subscriber<Out, F>> downstream) {
            auto state = std::make_shared<State>(downstream);
            downstream->receiveSubscription(state);
            // Capturing state by reference is enough, as std::apply calls the lambda before this
            // scope ends.
            std::apply([&state](const auto&... each) { state->start(each...); }, publishers);
        });
}

template <class O, class F>
template <class... Ps>
AnyPublisher<std::tuple<O, typename Ps::Output...>, F> AnyPublisher<O, F>::zip(const Ps&... others) const
{
    static_assert((std::is_same_v<typename Ps::Failure, F> && ...), "zip joins publishers of one failure type");
    using Out = std::tuple<O, typename Ps::Output...>;
    using State = detail::CombineState<true, F, O, typename Ps::Output...>;
    // Built just like combineLatest; the true in State's first template argument is what makes it
    // pair values by position.
    return detail::makePublisher<Out, F>(
        [publishers = std::make_tuple(*this, AnyPublisher<typename Ps::Output, F>(others)...)](
            std::shared_ptr<Subscriber<Out, F>> downstream) {
            auto state = std::make_shared<State>(downstream);
            downstream->receiveSubscription(state);
            std::apply([&state](const auto&... each) { state->start(each...); }, publishers);
        });
}

template <class O, class F>
template <class... Ps>
AnyPublisher<O, F> AnyPublisher<O, F>::merge(const Ps&... others) const
{
    return detail::mergeAll(std::vector<AnyPublisher<O, F>>{*this, AnyPublisher<O, F>(others)...});
}

template <class O, class F>
AnyPublisher<std::vector<O>, F> AnyPublisher<O, F>::collect() const
{
    // Zero stands for no size limit, so the whole output goes into one vector.
    return detail::relayOperator<std::vector<O>, F, detail::CollectRelay<O, F>>(*this, std::size_t{0});
}

template <class O, class F>
AnyPublisher<std::vector<O>, F> AnyPublisher<O, F>::collect(std::size_t count) const
{
    // A count of 0 is raised to 1 because the relay reads 0 as unlimited; collect(0) thus behaves
    // like collect(1), not like collect().
    return detail::relayOperator<std::vector<O>, F, detail::CollectRelay<O, F>>(*this,
                                                                                count == 0 ? std::size_t{1} : count);
}

template <class O, class F>
AnyPublisher<O, F> AnyPublisher<O, F>::first() const
{
    // Equivalent to prefix(1): the empty function means that there is no predicate to satisfy.
    return detail::relayOperator<O, F, detail::TakeRelay<O, F>>(*this, std::function<bool(const O&)>{}, std::size_t{1});
}

template <class O, class F>
template <class Fn>
AnyPublisher<O, F> AnyPublisher<O, F>::first(Fn predicate) const
{
    // Wrapping the predicate in std::function lets one relay type serve first() and prefix() as
    // well, at the price that the predicate must be copyable.
    return detail::relayOperator<O, F, detail::TakeRelay<O, F>>(
        *this, std::function<bool(const O&)>(std::move(predicate)), std::size_t{1});
}

template <class O, class F>
AnyPublisher<O, F> AnyPublisher<O, F>::last() const
{
    return detail::relayOperator<O, F, detail::LastRelay<O, F>>(*this);
}

template <class O, class F>
AnyPublisher<O, F> AnyPublisher<O, F>::dropFirst(std::size_t count) const
{
    return detail::relayOperator<O, F, detail::DropFirstRelay<O, F>>(*this, count);
}

template <class O, class F>
AnyPublisher<O, F> AnyPublisher<O, F>::prefix(std::size_t count) const
{
    return detail::relayOperator<O, F, detail::TakeRelay<O, F>>(*this, std::function<bool(const O&)>{}, count);
}

template <class O, class F>
AnyPublisher<O, F> AnyPublisher<O, F>::removeDuplicates() const requires std::equality_comparable<O>
{
    return removeDuplicates([](const O& previous, const O& value) { return previous == value; });
}

template <class O, class F>
template <class Fn>
AnyPublisher<O, F> AnyPublisher<O, F>::removeDuplicates(Fn isDuplicate) const
{
    return detail::relayOperator<O, F, detail::RemoveDuplicatesRelay<O, F>>(
        *this, std::function<bool(const O&, const O&)>(std::move(isDuplicate)));
}

template <class O, class F>
AnyPublisher<O, F> AnyPublisher<O, F>::prepend(std::vector<O> values) const
{
    // The relay takes two lists, values to send before the upstream's and values to send after;
    // append fills the second instead.
    return detail::relayOperator<O, F, detail::PendRelay<O, F>>(*this, std::move(values), std::vector<O>{});
}

template <class O, class F>
AnyPublisher<O, F> AnyPublisher<O, F>::append(std::vector<O> values) const
{
    return detail::relayOperator<O, F, detail::PendRelay<O, F>>(*this, std::vector<O>{}, std::move(values));
}

template <class O, class F>
AnyPublisher<O, F> AnyPublisher<O, F>::ignoreOutput() const
{
    return detail::relayOperator<O, F, detail::IgnoreOutputRelay<O, F>>(*this);
}

template <class O, class F>
AnyPublisher<O, F> AnyPublisher<O, F>::handleEvents(HandleEvents<O, F> events) const
{
    return detail::relayOperator<O, F, detail::HandleEventsRelay<O, F>>(*this, std::move(events));
}

template <class O, class F>
AnyPublisher<O, F> AnyPublisher<O, F>::share() const
{
    // Created when share() is called, not on subscription, so all subscribers of the returned
    // publisher and its copies meet in one state. Calling share() again makes a separate one.
    auto state = std::make_shared<detail::ShareState<O, F>>(*this);
    return detail::makePublisher<O, F>(
        [state](std::shared_ptr<Subscriber<O, F>> downstream) { state->subscribe(std::move(downstream)); });
}

template <class O, class F>
template <class Fn>
AnyPublisher<O, typename detail::ResultOf<Fn, F>::Failure> AnyPublisher<O, F>::catchError(Fn handler) const
{
    using P = detail::ResultOf<Fn, F>;
    using G = typename P::Failure;
    using State = detail::CatchState<O, F, G>;
    // A handler answers a failure with the publisher to continue with, or with nullopt for none.
    // This one never gives nullopt, so the handler's publisher takes over, and its failure type G
    // becomes that of the result.
    typename State::Handler onFailure = [handler = std::move(handler)](const F& error) {
        return std::optional<AnyPublisher<O, G>>(AnyPublisher<O, G>(handler(error)));
    };
    return detail::makePublisher<O, G>([upstream = *this, onFailure](std::shared_ptr<Subscriber<O, G>> downstream) {
        auto state = std::make_shared<State>(downstream, onFailure, false);
        downstream->receiveSubscription(state);
        state->start(upstream);
    });
}

template <class O, class F>
AnyPublisher<O, Never> AnyPublisher<O, F>::replaceError(O value) const
{
    // The engaged optional supplies the substitute value; setFailureType uses the same relay with
    // an empty one.
    return detail::relayOperator<O, Never, detail::ReplaceErrorRelay<O, F, Never>>(*this,
                                                                                   std::optional<O>(std::move(value)));
}

template <class O, class F>
template <class Fn>
AnyPublisher<O, detail::ResultOf<Fn, F>> AnyPublisher<O, F>::mapError(Fn transform) const
{
    using G = detail::ResultOf<Fn, F>;
    return detail::relayOperator<O, G, detail::MapErrorRelay<O, F, G, Fn>>(*this, std::move(transform));
}

template <class O, class F>
template <class E>
AnyPublisher<O, E> AnyPublisher<O, F>::setFailureType() const requires std::same_as<F, Never>
{
    // With F being Never there is no error to replace, so the relay serves only to change the
    // failure type and the optional can stay empty.
    return detail::relayOperator<O, E, detail::ReplaceErrorRelay<O, Never, E>>(*this, std::optional<O>{});
}

template <class O, class F>
AnyPublisher<O, F> AnyPublisher<O, F>::retry(std::size_t times) const
{
    using State = detail::CatchState<O, F, F>;
    return detail::makePublisher<O, F>([upstream = *this, times](std::shared_ptr<Subscriber<O, F>> downstream) {
        // Made per subscription, so every subscriber gets the full number of retries. It is held
        // by shared_ptr because std::function needs a copyable lambda, and copies of the handler
        // must count down together.
        auto remaining = std::make_shared<std::atomic<std::size_t>>(times);
        typename State::Handler onFailure = [upstream, remaining](const F&) -> std::optional<AnyPublisher<O, F>> {
            auto left = remaining->load();
            // A failed exchange reloads left and the loop tests it again, so the count cannot drop
            // below zero. On success left keeps the value from before the decrement, so 0
            // afterwards means no retry was available.
            while (left > 0 && !remaining->compare_exchange_weak(left, left - 1)) {
            }
            // With times = 2, the first two failures find 2 and 1 and return the upstream again;
            // the third finds 0 and gives up, after three subscriptions in total. With times = 0
            // the first failure is already final.
            if (left == 0) {
                return std::nullopt;
            }
            return upstream;
        };
        auto state = std::make_shared<State>(downstream, onFailure, true);
        downstream->receiveSubscription(state);
        state->start(upstream);
    });
}

template <class O, class F>
AnyPublisher<O, F> AnyPublisher<O, F>::receiveOn(Dispatch::Scheduler& scheduler) const
{
    // relayOperator takes its arguments by value, so std::ref is needed to pass on the scheduler
    // itself and not a copy. The scheduler must outlive the publisher and its subscriptions; the
    // same holds for the timed operators below.
    return detail::relayOperator<O, F, detail::ReceiveOnRelay<O, F>>(*this, std::ref(scheduler));
}

template <class O, class F>
AnyPublisher<O, F> AnyPublisher<O, F>::subscribeOn(Dispatch::Scheduler& scheduler) const
{
    return detail::makePublisher<O, F>(
        [upstream = *this, scheduler = &scheduler](std::shared_ptr<Subscriber<O, F>> downstream) {
            auto relay = std::make_shared<detail::SubscribeOnRelay<O, F>>(downstream, *scheduler);
            // Handed over at once on the calling thread, so the downstream has something to cancel
            // even before the scheduled task has subscribed to the upstream.
            downstream->receiveSubscription(relay);
            // The task owns copies of both the upstream and the relay, since this function returns
            // before it need have run.
            scheduler->schedule([upstream, relay] { upstream.subscribe(relay); });
        });
}

template <class O, class F>
AnyPublisher<O, F> AnyPublisher<O, F>::delay(Dispatch::Duration interval, Dispatch::Scheduler& scheduler) const
{
    return detail::relayOperator<O, F, detail::DelayRelay<O, F>>(*this, std::ref(scheduler), interval);
}

template <class O, class F>
AnyPublisher<O, F> AnyPublisher<O, F>::debounce(Dispatch::Duration dueTime, Dispatch::Scheduler& scheduler) const
{
    return detail::relayOperator<O, F, detail::DebounceRelay<O, F>>(*this, std::ref(scheduler), dueTime);
}

template <class O, class F>
AnyPublisher<O, F> AnyPublisher<O, F>::throttle(Dispatch::Duration interval, Dispatch::Scheduler& scheduler,
                                                bool latest) const
{
    return detail::relayOperator<O, F, detail::ThrottleRelay<O, F>>(*this, std::ref(scheduler), interval, latest);
}

template <class O, class F>
AnyPublisher<O, F> AnyPublisher<O, F>::timeout(Dispatch::Duration interval, Dispatch::Scheduler& scheduler,
                                               std::function<F()> customError) const
{
    return detail::makePublisher<O, F>([upstream = *this, scheduler = &scheduler, interval,
                                        customError](std::shared_ptr<Subscriber<O, F>> downstream) {
        auto relay = std::make_shared<detail::TimeoutRelay<O, F>>(downstream, *scheduler, interval, customError);
        // Armed before connecting, so that the wait for the first value is timed too and a
        // synchronous upstream does not deliver ahead of the timer. This extra step is why
        // relayOperator is not used here.
        relay->arm();
        detail::connect(relay, upstream, downstream);
    });
}

} // namespace Reactive
