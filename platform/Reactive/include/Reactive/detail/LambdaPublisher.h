#pragma once

#include <memory>
#include <utility>

#include "Reactive/Completion.h"
#include "Reactive/Never.h"
#include "Reactive/Publisher.h"
#include "Reactive/ReactiveExport.h"
#include "Reactive/Subscriber.h"

namespace Reactive {
template <class O, class F>
class AnyPublisher;
}

namespace Reactive::detail {

/// A publisher whose subscribe() is `fn(subscriber)`; every operator is one of these.
template <class O, class F, class Fn>
class REACTIVE_EXPORT LambdaPublisher final : public Publisher<O, F> {
public:
    explicit LambdaPublisher(Fn fn) : m_fn(std::move(fn)) {}
    void subscribe(std::shared_ptr<Subscriber<O, F>> subscriber) const override { m_fn(std::move(subscriber)); }

private:
    Fn m_fn;
};

template <class O, class F, class Fn>
AnyPublisher<O, F> makePublisher(Fn fn)
{
    return AnyPublisher<O, F>(std::make_shared<const LambdaPublisher<O, F, Fn>>(std::move(fn)));
}

/// A completion of failure type F as one of failure type G (F is G, or Never).
template <class G, class F>
Completion<G> convertCompletion(const Completion<F>& completion)
{
    if constexpr (std::is_same_v<F, G>) {
        return completion;
    } else if constexpr (std::is_same_v<F, Never>) {
        return Completion<G>::finished();
    } else {
        return completion.isFinished() ? Completion<G>::finished() : Completion<G>::failure(G(completion.error()));
    }
}

} // namespace Reactive::detail
