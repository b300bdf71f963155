#pragma once

#include <memory>

#include "Dispatch/DispatchExport.h"

namespace Dispatch {

/// Handle to scheduled work. Copies share one state; destroying a token does NOT cancel.
/// cancel() may be called from any thread, also from inside the work itself: work that has not
/// started yet never starts, a repeating timer stops ticking. Work already running on another
/// thread finishes its current run.
class DISPATCH_EXPORT CancellationToken {
public:
    /// A fresh, live token.
    CancellationToken();

    void cancel() const noexcept;
    [[nodiscard]] bool isCancelled() const noexcept;

    /// Cancelling this token also cancels `dependent` (at once if this one is cancelled already).
    /// Used where one piece of work hands on to another, e.g. a serial queue's timer.
    void chain(const CancellationToken& dependent) const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace Dispatch
