#pragma once

#include <memory>

#include "Reactive/AnyPublisher.h"
#include "Reactive/detail/SubjectState.h"

namespace Reactive {

/// A subject with a current value: it stores each value, then sends it; a new subscriber first
/// receives the current value. A handle: copies share one subject. Thread contract: any thread;
/// sends are delivered one at a time, in the same order to every subscriber, on the sending thread
/// (a send waits for another thread's send in progress, so a callback must not wait for a thread
/// that sends on the same subject; hop threads with receiveOn instead).
template <class O, class F = Never>
class CurrentValueSubject : public AnyPublisher<O, F> {
public:
    explicit CurrentValueSubject(O initial)
        : CurrentValueSubject(std::make_shared<detail::SubjectState<O, F>>(std::move(initial)))
    {
    }

    /// A copy of the current value.
    [[nodiscard]] O value() const { return *m_state->current(); }
    /// Same as send(value).
    void setValue(const O& value) const { send(value); }

    void send(const O& value) const { m_state->send(value, detail::SubjectState<O, F>::Store::beforeDelivery); }
    void send(const Completion<F>& completion) const { m_state->complete(completion); }

    /// Feeds `publisher`'s events into this subject (`publisher.subscribe(subject)`).
    [[nodiscard]] AnyCancellable subscribeTo(const AnyPublisher<O, F>& publisher) const
    {
        auto state = m_state;
        return publisher.sink([state](const Completion<F>& completion) { state->complete(completion); },
                              [state](const O& value) { state->send(value, detail::SubjectState<O, F>::Store::beforeDelivery); });
    }

private:
    explicit CurrentValueSubject(std::shared_ptr<detail::SubjectState<O, F>> state)
        : AnyPublisher<O, F>(state), m_state(std::move(state))
    {
    }

    std::shared_ptr<detail::SubjectState<O, F>> m_state;
};

} // namespace Reactive
