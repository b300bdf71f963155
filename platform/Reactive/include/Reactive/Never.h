#pragma once

#include "Reactive/ReactiveExport.h"

namespace Reactive {

/// The failure type of a publisher that cannot fail. It has no values: no one can make one.
struct REACTIVE_EXPORT Never {
    Never() = delete;
    friend bool operator==(const Never&, const Never&) = default;
};

} // namespace Reactive
