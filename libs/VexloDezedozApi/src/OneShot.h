/*
 * Turns a publisher into work that runs right away and settles one Future. A local subscriber owns
 * itself while the work is under way, keeps the first value, and on completion hands the promise a
 * value or an error. All of its changing state is guarded by one mutex, while calls to the
 * publisher and the promise are made with the mutex released.
 */
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "Reactive/AnyPublisher.h"
#include "Reactive/Future.h"
#include "VexloDezedozApi/Error.h"
#include "VexloHttpFetcher/URLError.h"

namespace VexloDezedozApi::detail {

/// Subscribes to `work` at once and keeps the subscription alive until it completes, whether
/// or not anyone listens; the one outcome is replayed to every subscriber, late ones included.
/// Cancelling a subscriber does not stop the work.
template <class T>
Reactive::AnyPublisher<T, Error> startNow(const Reactive::AnyPublisher<T, Error>& work)
{
    class Runner final : public Reactive::Subscriber<T, Error>, public std::enable_shared_from_this<Runner> {
    public:
        explicit Runner(typename Reactive::Future<T, Error>::Promise promise) : m_promise(std::move(promise)) {}

        void start(const Reactive::AnyPublisher<T, Error>& publisher)
        {
            {
                // The self reference is set before subscribing, because a publisher may complete
                // inside subscribe. Set afterwards, it would never be cleared and the runner would
                // own itself for good.
                const std::scoped_lock lock(m_mutex);
                m_self = this->shared_from_this();
            }
            // Called without the lock: a publisher that answers synchronously re-enters the
            // receive methods, which take the same non-recursive mutex.
            publisher.subscribe(this->shared_from_this());
        }

        void receiveSubscription(std::shared_ptr<Reactive::Cancellable> subscription) override
        {
            const std::scoped_lock lock(m_mutex);
            // A subscription that arrives after completion is let go, since the step that releases
            // it has already run.
            if (!m_done) {
                m_subscription = std::move(subscription);
            }
        }

        void receive(const T& value) override
        {
            const std::scoped_lock lock(m_mutex);
            // The first value wins; later ones are ignored.
            if (!m_value) {
                m_value = value;
            }
        }

        void receiveCompletion(const Reactive::Completion<Error>& completion) override
        {
            // These locals outlive the locked block. The runner, whose last reference may be
            // keepAlive, must not be destroyed while its own mutex is held, and dropping the
            // subscription may run foreign code.
            std::shared_ptr<Runner> keepAlive;
            std::shared_ptr<Reactive::Cancellable> subscription;
            std::optional<T> value;
            {
                const std::scoped_lock lock(m_mutex);
                // A second completion is ignored, so the promise is called at most once.
                if (m_done) {
                    return;
                }
                m_done = true;
                keepAlive = std::move(m_self);
                subscription = std::move(m_subscription);
                value = std::move(m_value);
            }
            if (completion.isFailure()) {
                m_promise(std::unexpected(completion.error()));
            } else if (value) {
                m_promise(std::move(*value));
            } else {
                // An ending with neither value nor error becomes a failure, so that subscribers
                // still get an outcome.
                m_promise(std::unexpected(Error(VexloHttpFetcher::URLError{
                    VexloHttpFetcher::URLError::Code::badServerResponse, "the request ended without an answer", ""})));
            }
        }

    private:
        typename Reactive::Future<T, Error>::Promise m_promise;
        std::mutex m_mutex;
        std::shared_ptr<Runner> m_self; // alive until the work completes
        std::shared_ptr<Reactive::Cancellable> m_subscription;
        std::optional<T> m_value;
        bool m_done = false;
    };

    return Reactive::Future<T, Error>([work](typename Reactive::Future<T, Error>::Promise promise) {
        std::make_shared<Runner>(std::move(promise))->start(work);
    });
}

} // namespace VexloDezedozApi::detail
