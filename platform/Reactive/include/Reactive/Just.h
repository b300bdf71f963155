#pragma once

#include <memory>
#include <utility>

#include "Reactive/AnyPublisher.h"
#include "Reactive/ReactiveExport.h"
#include "Reactive/detail/ImmediateSubscription.h"

namespace Reactive {

namespace detail {
template <class O, class F>
class REACTIVE_EXPORT JustPublisher final : public Publisher<O, F> {
public:
    explicit JustPublisher(O value) : m_value(std::move(value)) {}
    void subscribe(std::shared_ptr<Subscriber<O, F>> subscriber) const override
    {
        auto subscription = std::make_shared<ImmediateSubscription>();
        subscriber->receiveSubscription(subscription);
        if (!subscription->isCancelled()) {
            subscriber->receive(m_value);
        }
        if (!subscription->isCancelled()) {
            subscriber->receiveCompletion(Completion<F>::finished());
        }
    }

private:
    O m_value;
};
} // namespace detail

/// Publishes one value to each subscriber, at once, then finishes. Use setFailureType<E>() to
/// join it with a publisher that can fail. Thread contract: any thread.
template <class O>
class REACTIVE_EXPORT Just : public AnyPublisher<O, Never> {
public:
    explicit Just(O value) : AnyPublisher<O, Never>(std::make_shared<detail::JustPublisher<O, Never>>(std::move(value)))
    {}
};

template <class O>
Just(O) -> Just<O>;

} // namespace Reactive
