#pragma once

#include <concepts>
#include <exception>
#include <future>
#include <memory>
#include <type_traits>
#include <utility>

#include "Dispatch/DispatchQueue.h"

namespace TestSupport {

/// Runs `block` on `queue` and blocks the calling thread until it has run, returning its result;
/// inline when the caller is on that queue already. A test or a benchmark reads what a queue
/// stored, lets the queue finish its work, or calls what must not run on the main thread, this
/// way: the program's main thread never waits for another queue (the store's `performAndWait`
/// refuses it there), the test's thread may.
template <class Block>
std::invoke_result_t<Block&> waitOnQueue(Dispatch::DispatchQueue& queue, Block&& block)
{
    using Result = std::invoke_result_t<Block&>;
    if (queue.isCurrent()) {
        return block();
    }
    // Shared with the queued item, which may still be returning from set_value when the
    // caller, already woken, has gone on.
    auto promise = std::make_shared<std::promise<Result>>();
    auto future = promise->get_future();
    queue.async([&block, promise] {
        try {
            if constexpr (std::is_void_v<Result>) {
                block();
                promise->set_value();
            } else {
                promise->set_value(block());
            }
        } catch (...) {
            promise->set_exception(std::current_exception());
        }
    });
    return future.get();
}

/// The same on a store context's queue (anything with `queue()`).
template <class Context, class Block>
requires requires(Context& context)
{
    {
        context.queue()
        } -> std::same_as<Dispatch::DispatchQueue&>;
}
std::invoke_result_t<Block&> waitOnQueue(Context& context, Block&& block)
{
    return waitOnQueue(context.queue(), std::forward<Block>(block));
}

} // namespace TestSupport
