#pragma once

#include <memory>

#include "Reactive/AnyPublisher.h"
#include "Reactive/ReactiveExport.h"
#include "Reactive/detail/SubjectState.h"

namespace Reactive {

/// Broadcasts what it is sent to its current subscribers; keeps no value. A handle: copies (and
/// the AnyPublisher it is) share one subject. A completion ends it for everyone, and later
/// subscribers receive that completion at once.
/// Thread contract: send, complete and subscribe from any thread; none of them waits for another
/// thread. Events are delivered one at a time, in the same order to every subscriber, by the
/// thread that is delivering: the sending thread when the subject is idle. An event that arrives
/// during a delivery (sent from inside a callback, or from another thread) is queued and
/// delivered by the delivering thread as soon as the current event has reached every
/// subscriber, before that thread's send() returns; so a callback may run on a thread that did
/// not send its value (hop threads with receiveOn). A subscriber added during a delivery starts
/// with the events after it. Callbacks may send, subscribe and cancel; they must not block on
/// another thread that delivers on the same subject.
template <class O, class F = Never>
class REACTIVE_EXPORT PassthroughSubject : public AnyPublisher<O, F> {
public:
    PassthroughSubject() : PassthroughSubject(std::make_shared<detail::SubjectState<O, F>>()) {}

    void send(const O& value) const { m_state->send(value); }
    /// For subjects of Void: `subject.send()`.
    void send() const requires std::same_as<O, Void> { m_state->send(Void{}); }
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
    {}

    std::shared_ptr<detail::SubjectState<O, F>> m_state;
};

} // namespace Reactive
