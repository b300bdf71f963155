/*
 * Publishes no values: a subscriber gets its subscription and then either an immediate finish or
 * nothing further, as the constructor flag decides.
 */
#pragma once

#include <memory>

#include "Reactive/Publisher.h"
#include "Reactive/ReactiveExport.h"
#include "Reactive/Subscriber.h"
#include "Reactive/detail/ImmediateSubscription.h"

namespace Reactive::detail {

template <class O, class F>
class REACTIVE_EXPORT EmptyPublisher final : public Publisher<O, F> {
public:
    explicit EmptyPublisher(bool completeImmediately) : m_completeImmediately(completeImmediately) {}
    void subscribe(std::shared_ptr<Subscriber<O, F>> subscriber) const override
    {
        auto subscription = std::make_shared<ImmediateSubscription>();
        subscriber->receiveSubscription(subscription);
        // Tested only after receiveSubscription returns, since the subscriber may cancel from
        // inside that call and must then get no completion.
        if (m_completeImmediately && !subscription->isCancelled()) {
            subscriber->receiveCompletion(Completion<F>::finished());
        }
    }

private:
    bool m_completeImmediately;
};

} // namespace Reactive::detail
