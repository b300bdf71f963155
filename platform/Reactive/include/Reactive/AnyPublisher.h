#pragma once

#include <cstddef>
#include <expected>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "Dispatch/Scheduler.h"
#include "Dispatch/Time.h"
#include "Reactive/AnyCancellable.h"
#include "Reactive/Completion.h"
#include "Reactive/HandleEvents.h"
#include "Reactive/Never.h"
#include "Reactive/Publisher.h"
#include "Reactive/ReactiveExport.h"
#include "Reactive/Subscriber.h"
#include "Reactive/Void.h"
#include "Reactive/detail/Traits.h"

namespace Reactive {

template <class T>
class Published;

/// A type-erased publisher of Output values that may end with a Failure (Never: cannot fail).
/// A cheap, copyable handle to an immutable publisher description: each subscription runs the
/// chain anew (Future and the subjects are the shared exceptions, as their headers say).
/// Operators are members and return new AnyPublishers, so chains read as usual:
///   `subject.map(f).receiveOn(DispatchQueue::main()).sink([](const int& v) { ... })`.
/// Operators that need time take a `Dispatch::Scheduler&`, which must outlive the subscriptions.
/// Closures given to operators are copied into each subscription, so they must be copyable.
/// A callback must not throw: an exception from a sink's callback ends the program.
/// Thread contract: any thread; values are delivered on the thread the upstream delivers them
/// (change that with receiveOn). A subject delivers on the thread that is delivering on it,
/// which may not be the one that sent a value (see PassthroughSubject).
/// What a sink's callbacks may do: send (also into the publisher they handle: that value is
/// queued and delivered after the current one, to every subscriber in the same order),
/// subscribe, and cancel (their own subscription or any other; cancelling their own stops
/// further callbacks at once). Callbacks of one subscription never run concurrently or nested:
/// an event that arrives while one runs is queued and run right after it, by the same thread.
/// No lock of this library is held while a callback runs. A callback must not block waiting for
/// another thread that delivers to it or that cancels it: cancel() from another thread waits for
/// the callback that is running (see AnyCancellable).
template <class O, class F>
class REACTIVE_EXPORT AnyPublisher {
public:
    using Output = O;
    using Failure = F;

    /// A publisher that finishes at once without values (like Empty).
    AnyPublisher();
    explicit AnyPublisher(std::shared_ptr<const Publisher<O, F>> publisher) : m_publisher(std::move(publisher)) {}

    /// Attaches `subscriber` (see Subscriber for the order of events).
    void subscribe(std::shared_ptr<Subscriber<O, F>> subscriber) const
    {
        m_publisher->subscribe(std::move(subscriber));
    }

    [[nodiscard]] AnyPublisher eraseToAnyPublisher() const { return *this; }

    // --- Subscribing ------------------------------------------------------------------------

    /// Calls `receiveValue` for each value and `receiveCompletion` once at the end.
    [[nodiscard]] AnyCancellable sink(std::function<void(const Completion<F>&)> receiveCompletion,
                                      std::function<void(const O&)> receiveValue) const;
    /// Values only; for publishers that cannot fail.
    [[nodiscard]] AnyCancellable sink(std::function<void(const O&)> receiveValue) const requires std::same_as<F, Never>;

    /// Writes each value to `object.*member`. `object` must outlive the subscription.
    template <class Root>
    [[nodiscard]] AnyCancellable assign(O Root::*member, Root& object) const requires std::same_as<F, Never>;
    /// Writes each value to `object->*member` while the object lives; holds it weakly, so the
    /// subscription keeps nothing alive and does nothing once the object is gone.
    template <class Root>
    [[nodiscard]] AnyCancellable assignWeakly(O Root::*member,
                                              std::weak_ptr<Root> object) const requires std::same_as<F, Never>;
    /// Assigns each value to `published` (which announces it as usual); the subscription lives
    /// as long as `published` does.
    void assign(Published<O>& published) const requires std::same_as<F, Never>;

    // --- Transforming values ----------------------------------------------------------------

    /// Each value through `transform(const O&) -> U`.
    template <class Fn>
    [[nodiscard]] AnyPublisher<detail::ResultOf<Fn, O>, F> map(Fn transform) const;

    /// `transform(const O&) -> std::expected<U, E>`: an unexpected result ends the stream with
    /// that failure (the upstream is cancelled). E must be F, or F must be Never.
    template <class Fn>
    [[nodiscard]] AnyPublisher<typename detail::ResultOf<Fn, O>::value_type,
                               detail::JoinedFailureT<F, typename detail::ResultOf<Fn, O>::error_type>>
    tryMap(Fn transform) const;

    /// `transform(const O&) -> std::optional<U>`: values that map to nullopt are dropped.
    template <class Fn>
    [[nodiscard]] AnyPublisher<typename detail::ResultOf<Fn, O>::value_type, F> compactMap(Fn transform) const;

    /// Only the values for which `isIncluded(const O&)` is true.
    template <class Fn>
    [[nodiscard]] AnyPublisher filter(Fn isIncluded) const;

    /// `next(const Acc&, const O&) -> Acc`, publishing each running result.
    template <class Acc, class Fn>
    [[nodiscard]] AnyPublisher<Acc, F> scan(Acc initial, Fn next) const;
    /// Like scan, publishing only the final result when the upstream finishes.
    template <class Acc, class Fn>
    [[nodiscard]] AnyPublisher<Acc, F> reduce(Acc initial, Fn next) const;

    /// `transform(const O&)` returns a publisher (Failure F or Never); its values are merged into
    /// the output. At most `maxPublishers` inner subscriptions at a time (later values wait).
    /// Finishes when the upstream and every inner publisher have finished; any failure ends all.
    template <class Fn>
    [[nodiscard]] AnyPublisher<typename detail::ResultOf<Fn, O>::Output, F>
    flatMap(Fn transform, std::size_t maxPublishers = std::numeric_limits<std::size_t>::max()) const;

    /// For a publisher of publishers: follows only the most recent inner publisher, cancelling
    /// the previous one. Finishes when the upstream and the current inner one have finished.
    template <class P = O>
    [[nodiscard]] AnyPublisher<typename P::Output, F> switchToLatest() const;

    /// Pairs each value with `other`'s latest once both have published; finishes when both have.
    template <class... Ps>
    [[nodiscard]] AnyPublisher<std::tuple<O, typename Ps::Output...>, F> combineLatest(const Ps&... others) const;

    /// Pairs the n-th values of this and `others`; finishes when any finishes with nothing queued.
    template <class... Ps>
    [[nodiscard]] AnyPublisher<std::tuple<O, typename Ps::Output...>, F> zip(const Ps&... others) const;

    /// Values of this and `others` as they come; finishes when all have finished.
    template <class... Ps>
    [[nodiscard]] AnyPublisher merge(const Ps&... others) const;

    // --- Selecting and collecting -----------------------------------------------------------

    /// All values as one vector when the upstream finishes (nothing on failure).
    [[nodiscard]] AnyPublisher<std::vector<O>, F> collect() const;
    /// Groups of `count` values; the last, shorter group when the upstream finishes.
    [[nodiscard]] AnyPublisher<std::vector<O>, F> collect(std::size_t count) const;

    /// The first value, then finished (the upstream is cancelled).
    [[nodiscard]] AnyPublisher first() const;
    /// The first value for which `predicate` is true, then finished.
    template <class Fn>
    [[nodiscard]] AnyPublisher first(Fn predicate) const;
    /// The last value, when the upstream finishes.
    [[nodiscard]] AnyPublisher last() const;
    /// Skips the first `count` values.
    [[nodiscard]] AnyPublisher dropFirst(std::size_t count = 1) const;
    /// The first `count` values, then finished.
    [[nodiscard]] AnyPublisher prefix(std::size_t count) const;
    /// Drops a value equal to the one before it.
    [[nodiscard]] AnyPublisher removeDuplicates() const requires std::equality_comparable<O>;
    /// Drops a value for which `isDuplicate(previous, value)` is true.
    template <class Fn>
    [[nodiscard]] AnyPublisher removeDuplicates(Fn isDuplicate) const;
    /// Publishes `values` first, then the upstream's.
    [[nodiscard]] AnyPublisher prepend(std::vector<O> values) const;
    /// Publishes the upstream's values, then `values` once it finishes.
    [[nodiscard]] AnyPublisher append(std::vector<O> values) const;
    /// No values, only the completion.
    [[nodiscard]] AnyPublisher ignoreOutput() const;

    // --- Side effects and sharing -----------------------------------------------------------

    [[nodiscard]] AnyPublisher handleEvents(HandleEvents<O, F> events) const;

    /// One upstream subscription shared by all current subscribers; made on the first one,
    /// cancelled when the last leaves (the next subscriber then subscribes anew). Late
    /// subscribers see only later values. Once the upstream has completed, every later
    /// subscriber receives only that completion (the upstream never runs again), and the
    /// upstream with everything it captured is released.
    [[nodiscard]] AnyPublisher share() const;

    // --- Errors -----------------------------------------------------------------------------

    /// On failure, continues with the publisher `handler(const F&)` returns (the `catch` operator).
    template <class Fn>
    [[nodiscard]] AnyPublisher<O, typename detail::ResultOf<Fn, F>::Failure> catchError(Fn handler) const;
    /// On failure, publishes `value` and finishes.
    [[nodiscard]] AnyPublisher<O, Never> replaceError(O value) const;
    /// Failures through `transform(const F&) -> E`.
    template <class Fn>
    [[nodiscard]] AnyPublisher<O, detail::ResultOf<Fn, F>> mapError(Fn transform) const;
    /// Gives a publisher that cannot fail a failure type, to join it with one that can.
    template <class E>
    [[nodiscard]] AnyPublisher<O, E> setFailureType() const requires std::same_as<F, Never>;
    /// On failure, subscribes again, up to `times` more times.
    [[nodiscard]] AnyPublisher retry(std::size_t times) const;

    // --- Time and threads -------------------------------------------------------------------

    /// Delivers every event through `scheduler`, always in a later turn, in order.
    [[nodiscard]] AnyPublisher receiveOn(Dispatch::Scheduler& scheduler) const;
    /// Subscribes to (and cancels) the upstream on `scheduler`.
    [[nodiscard]] AnyPublisher subscribeOn(Dispatch::Scheduler& scheduler) const;
    /// Shifts every event by `interval` on `scheduler`, keeping order.
    [[nodiscard]] AnyPublisher delay(Dispatch::Duration interval, Dispatch::Scheduler& scheduler) const;
    /// Publishes a value once `dueTime` passed without another one after it; a pending value is
    /// published before the completion.
    [[nodiscard]] AnyPublisher debounce(Dispatch::Duration dueTime, Dispatch::Scheduler& scheduler) const;
    /// At most one value per `interval`. The first value of a quiet period opens a window: it
    /// is not delivered inside the upstream's send() but through `scheduler`, in a later turn at
    /// the same instant. Later values inside the window are held, and the first (`latest`
    /// false) or newest (`latest` true) of them is published when the window ends, which opens
    /// the next window. A held value is published just before the completion.
    [[nodiscard]] AnyPublisher throttle(Dispatch::Duration interval, Dispatch::Scheduler& scheduler, bool latest) const;
    /// Ends the stream when `interval` passes without an event (from subscription, then from the
    /// last value): finished, or the failure `customError()` gives when one is supplied. Values
    /// pass through on their own thread; the timeout's completion comes on `scheduler`.
    [[nodiscard]] AnyPublisher timeout(Dispatch::Duration interval, Dispatch::Scheduler& scheduler,
                                       std::function<F()> customError = {}) const;

private:
    std::shared_ptr<const Publisher<O, F>> m_publisher;
};

} // namespace Reactive

#include "Reactive/detail/Operators.h"
