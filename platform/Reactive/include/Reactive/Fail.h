/*
 * Subscribing runs the whole stream inside the call: the subscriber gets a new subscription, then
 * the stored failure as its completion, and no value.
 */
#pragma once

#include <memory>
#include <utility>

#include "Reactive/AnyPublisher.h"
#include "Reactive/ReactiveExport.h"
#include "Reactive/detail/ImmediateSubscription.h"

namespace Reactive {

namespace detail {
template <class O, class F>
class REACTIVE_EXPORT FailPublisher final : public Publisher<O, F> {
public:
    explicit FailPublisher(F error) : m_error(std::move(error)) {}
    void subscribe(std::shared_ptr<Subscriber<O, F>> subscriber) const override
    {
        auto subscription = std::make_shared<ImmediateSubscription>();
        subscriber->receiveSubscription(subscription);
        // A subscriber may cancel while it handles receiveSubscription; it then gets no
        // completion.
        if (!subscription->isCancelled()) {
            // Copies m_error, since handles share this publisher and each later subscriber needs
            // the same failure.
            subscriber->receiveCompletion(Completion<F>::failure(m_error));
        }
    }

private:
    F m_error;
};
} // namespace detail

/// Fails each subscriber at once with `error`: `Fail<Output, Error>(error)`. Thread contract: any.
template <class O, class F>
class REACTIVE_EXPORT Fail : public AnyPublisher<O, F> {
public:
    explicit Fail(F error) : AnyPublisher<O, F>(std::make_shared<detail::FailPublisher<O, F>>(std::move(error))) {}
};

} // namespace Reactive
