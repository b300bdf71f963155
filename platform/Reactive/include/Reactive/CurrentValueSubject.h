#pragma once

#include <memory>

#include "Reactive/AnyPublisher.h"
#include "Reactive/ReactiveExport.h"
#include "Reactive/detail/SubjectState.h"

namespace Reactive {

/// A subject with a current value: it stores each value, then sends it; a new subscriber first
/// receives the current value, then every later one. A handle: copies share one subject.
/// Thread contract: any thread. Delivery works as PassthroughSubject's: one value at a time, in
/// the same order to every subscriber, by whichever thread is delivering; a value sent meanwhile
/// (from a callback, or from another thread) is queued, so send() never waits and every
/// subscriber ends on the last value. value() is the last value sent, queued or not; a
/// subscriber that joins while values are queued receives the value current at its turn.
template <class O, class F = Never>
class REACTIVE_EXPORT CurrentValueSubject : public AnyPublisher<O, F> {
public:
    explicit CurrentValueSubject(O initial)
        : CurrentValueSubject(std::make_shared<detail::SubjectState<O, F>>(std::move(initial)))
    {}

    /// A copy of the current value.
    [[nodiscard]] O value() const { return *m_state->latest(); }
    /// Same as send(value).
    void setValue(const O& value) const { send(value); }

    void send(const O& value) const { m_state->send(value, detail::SubjectState<O, F>::Store::beforeDelivery); }
    void send(const Completion<F>& completion) const { m_state->complete(completion); }

    /// Feeds `publisher`'s events into this subject (`publisher.subscribe(subject)`).
    [[nodiscard]] AnyCancellable subscribeTo(const AnyPublisher<O, F>& publisher) const
    {
        auto state = m_state;
        return publisher.sink(
            [state](const Completion<F>& completion) { state->complete(completion); },
            [state](const O& value) { state->send(value, detail::SubjectState<O, F>::Store::beforeDelivery); });
    }

private:
    explicit CurrentValueSubject(std::shared_ptr<detail::SubjectState<O, F>> state)
        : AnyPublisher<O, F>(state), m_state(std::move(state))
    {}

    std::shared_ptr<detail::SubjectState<O, F>> m_state;
};

} // namespace Reactive
