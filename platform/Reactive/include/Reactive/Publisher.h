#pragma once

#include <memory>

#include "Reactive/ReactiveExport.h"
#include "Reactive/Subscriber.h"

namespace Reactive {

/// Produces events for subscribers; implementations are immutable descriptions, shared by the
/// AnyPublisher handles that refer to them. subscribe() may be called from any thread.
template <class Output, class Failure>
class REACTIVE_EXPORT Publisher {
public:
    virtual ~Publisher() = default;
    virtual void subscribe(std::shared_ptr<Subscriber<Output, Failure>> subscriber) const = 0;

protected:
    Publisher() = default;
    Publisher(const Publisher&) = default;
    Publisher& operator=(const Publisher&) = default;
};

} // namespace Reactive
