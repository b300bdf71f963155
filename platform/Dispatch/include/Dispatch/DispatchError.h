#pragma once

namespace Dispatch {

/// Failures of the dispatch layer's fallible calls.
enum class DispatchError {
    /// DispatchQueue::bindMain() while the main queue is already bound.
    mainQueueAlreadyBound,
};

} // namespace Dispatch
