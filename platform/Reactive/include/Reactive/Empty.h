#pragma once

#include <memory>

#include "Reactive/AnyPublisher.h"
#include "Reactive/ReactiveExport.h"
#include "Reactive/detail/EmptyPublisher.h"

namespace Reactive {

/// Publishes no value; finishes at once, or never when `completeImmediately` is false.
/// Thread contract: any thread.
template <class O, class F = Never>
class REACTIVE_EXPORT Empty : public AnyPublisher<O, F> {
public:
    explicit Empty(bool completeImmediately = true)
        : AnyPublisher<O, F>(std::make_shared<detail::EmptyPublisher<O, F>>(completeImmediately))
    {}
};

} // namespace Reactive
