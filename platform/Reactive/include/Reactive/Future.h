#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "Reactive/AnyPublisher.h"
#include "Reactive/ReactiveExport.h"

namespace Reactive {

namespace detail {
template <class O, class F>
class REACTIVE_EXPORT FutureState final : public Publisher<O, F>,
                                          public std::enable_shared_from_this<FutureState<O, F>> {
public:
    using Result = std::expected<O, F>;

    void subscribe(std::shared_ptr<Subscriber<O, F>> subscriber) const override
    {
        auto entry = std::make_shared<Entry>(subscriber);
        subscriber->receiveSubscription(entry);
        std::optional<Result> result;
        {
            std::lock_guard lock(m_mutex);
            if (!m_result) {
                m_waiting.push_back(entry);
                return;
            }
            result = m_result;
        }
        deliver(*entry, *result);
    }

    void fulfill(Result result)
    {
        std::vector<std::shared_ptr<Entry>> waiting;
        {
            std::lock_guard lock(m_mutex);
            if (m_result) {
                return; // a promise counts once
            }
            m_result = result;
            waiting.swap(m_waiting);
        }
        for (const auto& entry : waiting) {
            deliver(*entry, result);
        }
    }

private:
    struct Entry final : Cancellable {
        explicit Entry(std::shared_ptr<Subscriber<O, F>> subscriber) : subscriber(std::move(subscriber)) {}
        void cancel() noexcept override { cancelled.store(true, std::memory_order_release); }
        const std::shared_ptr<Subscriber<O, F>> subscriber;
        std::atomic<bool> cancelled{false};
    };

    static void deliver(Entry& entry, const Result& result)
    {
        if (entry.cancelled.load(std::memory_order_acquire)) {
            return;
        }
        if (result) {
            entry.subscriber->receive(*result);
            if (!entry.cancelled.load(std::memory_order_acquire)) {
                entry.subscriber->receiveCompletion(Completion<F>::finished());
            }
        } else {
            entry.subscriber->receiveCompletion(Completion<F>::failure(result.error()));
        }
    }

    mutable std::mutex m_mutex;
    mutable std::optional<Result> m_result;
    mutable std::vector<std::shared_ptr<Entry>> m_waiting;
};
} // namespace detail

/// A single-value publisher that starts its work at once, when it is made, and replays its one
/// outcome (a value then finished, or a failure) to every subscriber, also to late ones.
///   `Future<int, Error>([](auto promise) { start([promise](int v) { promise(v); }); })`
/// The promise may be called from any thread, and only its first call counts; subscribers
/// receive the outcome on that thread (or on the subscribing thread if it is already known).
/// A cancelled subscriber stops listening; the work itself is not stopped.
template <class O, class F>
class REACTIVE_EXPORT Future : public AnyPublisher<O, F> {
public:
    using Result = std::expected<O, F>;
    using Promise = std::function<void(Result)>;

    explicit Future(const std::function<void(Promise)>& attemptToFulfill)
        : Future(std::make_shared<detail::FutureState<O, F>>(), attemptToFulfill)
    {}

private:
    Future(std::shared_ptr<detail::FutureState<O, F>> state, const std::function<void(Promise)>& attemptToFulfill)
        : AnyPublisher<O, F>(state)
    {
        attemptToFulfill([state](Result result) { state->fulfill(std::move(result)); });
    }
};

} // namespace Reactive
