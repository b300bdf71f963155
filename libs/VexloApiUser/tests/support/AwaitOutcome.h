/*
 * Turns an asynchronous publisher into a plain return value for a test. awaitOutcome subscribes
 * with two callbacks that fill one mutex-guarded Outcome, then sleeps on a condition variable
 * until the completion callback sets the flag or the time runs out.
 */
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "Reactive/AnyPublisher.h"

namespace VexloApiUser::testing {

template <class T, class E>
struct Outcome {
    std::vector<T> values;
    std::optional<E> error;
    bool completed = false;
};

/// Subscribes and blocks until the publisher completes. A real transfer ends it; the bound
/// only keeps a broken build from hanging.
template <class T, class E>
Outcome<T, E> awaitOutcome(const Reactive::AnyPublisher<T, E>& publisher)
{
    struct Shared {
        std::mutex mutex;
        std::condition_variable done;
        Outcome<T, E> outcome;
    };
    // The callbacks hold the state through a shared_ptr, so one that still runs after a timed-out
    // wait has returned writes to live memory.
    auto shared = std::make_shared<Shared>();
    auto subscription = publisher.sink(
        [shared](const Reactive::Completion<E>& completion) {
            {
                const std::scoped_lock lock(shared->mutex);
                if (completion.isFailure()) {
                    shared->outcome.error = completion.error();
                }
                shared->outcome.completed = true;
            }
            shared->done.notify_all();
        },
        [shared](const T& value) {
            const std::scoped_lock lock(shared->mutex);
            shared->outcome.values.push_back(value);
        });
    std::unique_lock lock(shared->mutex);
    // The predicate covers a publisher that completes inside sink, before this wait begins. After
    // 30 seconds without completion the caller gets the values so far with completed still false.
    shared->done.wait_for(lock, std::chrono::seconds(30), [&] { return shared->outcome.completed; });
    return shared->outcome;
}

} // namespace VexloApiUser::testing
