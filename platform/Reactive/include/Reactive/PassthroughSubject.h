#pragma once

#include <memory>

#include "Reactive/AnyPublisher.h"
#include "Reactive/detail/SubjectState.h"

namespace Reactive {

/// Broadcasts what it is sent to its current subscribers; keeps no value. A handle: copies (and
/// the AnyPublisher it is) share one subject. A completion ends it for everyone, and later
/// subscribers receive that completion at once. Thread contract: send from any thread; sends are
/// delivered one at a time, in the same order to every subscriber, on the sending thread (a send
/// waits for another thread's send in progress, so a callback must not wait for a thread that
/// sends on the same subject; hop threads with receiveOn instead).
template <class O, class F = Never>
class PassthroughSubject : public AnyPublisher<O, F> {
public:
    PassthroughSubject() : PassthroughSubject(std::make_shared<detail::SubjectState<O, F>>()) {}

    void send(const O& value) const { m_state->send(value); }
    /// For subjects of Void: `subject.send()`.
    void send() const
        requires std::same_as<O, Void>
    {
        m_state->send(Void{});
    }
    void send(const Completion<F>& completion) const { m_state->complete(completion); }

    /// Feeds `publisher`'s events into this subject (`publisher.subscribe(subject)`).
    [[nodiscard]] AnyCancellable subscribeTo(const AnyPublisher<O, F>& publisher) const
    {
        auto state = m_state;
        return publisher.sink([state](const Completion<F>& completion) { state->complete(completion); },
                              [state](const O& value) { state->send(value); });
    }

private:
    explicit PassthroughSubject(std::shared_ptr<detail::SubjectState<O, F>> state)
        : AnyPublisher<O, F>(state), m_state(std::move(state))
    {
    }

    std::shared_ptr<detail::SubjectState<O, F>> m_state;
};

} // namespace Reactive
