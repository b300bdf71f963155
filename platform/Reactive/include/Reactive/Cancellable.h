#pragma once

#include "Reactive/ReactiveExport.h"

namespace Reactive {

/// Something that can be stopped: a subscription, a scheduled delivery. cancel() is idempotent,
/// may be called from any thread and from inside the callbacks it stops.
class REACTIVE_EXPORT Cancellable {
public:
    virtual ~Cancellable() = default;
    virtual void cancel() noexcept = 0;

protected:
    Cancellable() = default;
    Cancellable(const Cancellable&) = default;
    Cancellable& operator=(const Cancellable&) = default;
};

} // namespace Reactive
