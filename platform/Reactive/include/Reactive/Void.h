#pragma once

namespace Reactive {

/// The output of a publisher that only says "it happened" (a subject of Void, objectWillChange).
struct Void {
    friend constexpr bool operator==(Void, Void) noexcept { return true; }
};

} // namespace Reactive
