#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "Reactive/AnyPublisher.h"
#include "Reactive/Completion.h"

namespace TestSupport {

/// What a publisher delivered: its values in order, and how it ended (`finished` or `error`).
/// `completed` stays false when it never ended.
template <class T, class E>
struct Outcome {
    std::vector<T> values;
    std::optional<E> error;
    bool finished = false;
    bool completed = false;
};

/// A generous bound, so a broken build fails instead of hanging. Nothing waits for it to pass:
/// every wait ends on the awaited event.
inline constexpr std::chrono::seconds kEventBound{30};

/// Subscribes and blocks the calling thread until the publisher completes on any thread (a real
/// transfer or a worker ends it).
template <class T, class E>
Outcome<T, E> await(const Reactive::AnyPublisher<T, E>& publisher, std::chrono::milliseconds bound = kEventBound)
{
    struct Shared {
        std::mutex mutex;
        std::condition_variable done;
        Outcome<T, E> outcome;
    };
    auto shared = std::make_shared<Shared>();
    auto subscription = publisher.sink(
        [shared](const Reactive::Completion<E>& completion) {
            {
                const std::scoped_lock lock(shared->mutex);
                if (completion.isFailure()) {
                    shared->outcome.error = completion.error();
                } else {
                    shared->outcome.finished = true;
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
    shared->done.wait_for(lock, bound, [&] { return shared->outcome.completed; });
    return shared->outcome;
}

/// Subscribes and returns at once what the publisher delivered during the subscription: for
/// publishers that do their work on the calling thread (or did it before).
template <class T, class E>
Outcome<T, E> collect(const Reactive::AnyPublisher<T, E>& publisher)
{
    Outcome<T, E> outcome;
    auto subscription = publisher.sink(
        [&outcome](const Reactive::Completion<E>& completion) {
            if (completion.isFailure()) {
                outcome.error = completion.error();
            } else {
                outcome.finished = true;
            }
            outcome.completed = true;
        },
        [&outcome](const T& value) { outcome.values.push_back(value); });
    return outcome;
}

} // namespace TestSupport
