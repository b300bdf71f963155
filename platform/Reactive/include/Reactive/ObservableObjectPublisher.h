#pragma once

#include "Reactive/PassthroughSubject.h"
#include "Reactive/ReactiveExport.h"
#include "Reactive/Void.h"

namespace Reactive {

/// An observable object's `objectWillChange`: each Published property of the object sends on it
/// just before it changes. A handle like PassthroughSubject<Void, Never> (which it is).
class REACTIVE_EXPORT ObservableObjectPublisher : public PassthroughSubject<Void, Never> {
public:
    ObservableObjectPublisher() = default;
};

} // namespace Reactive
