#pragma once

#include <functional>

#include "Reactive/Completion.h"
#include "Reactive/ReactiveExport.h"

namespace Reactive {

/// Side effects for AnyPublisher::handleEvents(); leave out the ones not needed, e.g.
/// `publisher.handleEvents({.receiveOutput = [](const int& v) { log(v); }})`.
template <class Output, class Failure>
struct REACTIVE_EXPORT HandleEvents {
    std::function<void()> receiveSubscription = {};
    std::function<void(const Output&)> receiveOutput = {};
    std::function<void(const Completion<Failure>&)> receiveCompletion = {};
    std::function<void()> receiveCancel = {};
};

} // namespace Reactive
