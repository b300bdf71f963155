#pragma once

#include "Reactive/ReactiveExport.h"

namespace Reactive {

/// The output of a publisher that only says "it happened" (a subject of Void, objectWillChange).
struct REACTIVE_EXPORT Void {
    friend constexpr bool operator==(Void, Void) noexcept { return true; }
};

} // namespace Reactive
