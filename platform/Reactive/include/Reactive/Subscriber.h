#pragma once

#include <memory>

#include "Reactive/Cancellable.h"
#include "Reactive/Completion.h"
#include "Reactive/ReactiveExport.h"

namespace Reactive {

/// Receives a publisher's events, in this order: exactly one receiveSubscription() (the handle
/// that stops the publisher; it may come synchronously inside subscribe()), then any number of
/// receive(), then at most one receiveCompletion(). A publisher never calls a subscriber from two
/// threads at once for the same subscription unless its own contract says so (merges of values
/// from several threads). Demand is always unlimited.
template <class Output, class Failure>
class REACTIVE_EXPORT Subscriber {
public:
    virtual ~Subscriber() = default;
    virtual void receiveSubscription(std::shared_ptr<Cancellable> subscription) = 0;
    virtual void receive(const Output& value) = 0;
    virtual void receiveCompletion(const Completion<Failure>& completion) = 0;

protected:
    Subscriber() = default;
    Subscriber(const Subscriber&) = default;
    Subscriber& operator=(const Subscriber&) = default;
};

} // namespace Reactive
