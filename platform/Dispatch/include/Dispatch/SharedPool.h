#pragma once

#include "Dispatch/DispatchExport.h"

namespace Dispatch {

/// Ends the process's shared thread pool: the one under DispatchQueue::global() and every serial
/// DispatchQueue made without a target. The pool is a function-local static, destroyed among the
/// other statics after main returns; work still running on it then would touch statics that are
/// already gone. A program calls this before main returns, once its own objects are gone:
/// - from now on the pool takes no work: work sent to those queues later is dropped (destroyed
///   unrun on the sender's thread; schedule() returns a cancelled token). A sync() on one of them
///   runs its work on the calling thread instead, as nothing else runs that queue's work any more;
/// - work that has not started is dropped, repeating work stops;
/// - the call returns true once the items that were running have finished and every worker has
///   ended, so no work of the pool overlaps the destruction of the statics.
/// Irreversible. Thread contract: any thread, any number of times. From one of the pool's own
/// workers it closes the pool as above but cannot wait for the item it is running: it returns
/// false at once, and a later call from outside the pool waits.
DISPATCH_EXPORT bool shutDownSharedPool() noexcept;

/// Calls shutDownSharedPool() when it goes out of scope. Declared in main after the main queue's
/// binding and before the program's own objects, it covers every return and runs after those
/// objects are gone (their destructors may still hand work to the pool and wait for it).
class SharedPoolShutdownGuard {
public:
    SharedPoolShutdownGuard() = default;
    ~SharedPoolShutdownGuard() { shutDownSharedPool(); }
    SharedPoolShutdownGuard(const SharedPoolShutdownGuard&) = delete;
    SharedPoolShutdownGuard& operator=(const SharedPoolShutdownGuard&) = delete;
};

} // namespace Dispatch
