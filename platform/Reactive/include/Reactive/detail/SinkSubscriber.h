#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

#include "Reactive/Cancellable.h"
#include "Reactive/Subscriber.h"

namespace Reactive::detail {

/// The end of every chain (sink, assign). It gives the hard guarantees of AnyCancellable: its
/// callbacks never run concurrently, never after cancel() has returned, and are released at
/// cancel (or, when cancel comes from inside a callback, as soon as that callback returns).
template <class O, class F>
class SinkSubscriber final : public Subscriber<O, F>, public Cancellable {
public:
    SinkSubscriber(std::function<void(const Completion<F>&)> receiveCompletion, std::function<void(const O&)> receiveValue)
        : m_receiveCompletion(std::move(receiveCompletion)), m_receiveValue(std::move(receiveValue))
    {
    }

    void receiveSubscription(std::shared_ptr<Cancellable> subscription) override
    {
        {
            std::lock_guard lock(m_mutex);
            if (!m_done) {
                m_upstream = std::move(subscription);
                return;
            }
        }
        subscription->cancel();
    }

    void receive(const O& value) override
    {
        std::unique_lock lock(m_mutex);
        if (m_done || !m_receiveValue) {
            return;
        }
        ++m_depth;
        invoke(m_receiveValue, value);
        --m_depth;
        releaseIfDone(lock);
    }

    void receiveCompletion(const Completion<F>& completion) override
    {
        std::shared_ptr<Cancellable> upstream;
        std::unique_lock lock(m_mutex);
        if (m_done) {
            return;
        }
        m_done = true;
        upstream = std::move(m_upstream);
        ++m_depth;
        if (m_receiveCompletion) {
            invoke(m_receiveCompletion, completion);
        }
        --m_depth;
        releaseIfDone(lock);
        lock.unlock();
        // `upstream` (which has completed) is let go outside the lock.
    }

    void cancel() noexcept override
    {
        std::shared_ptr<Cancellable> upstream;
        {
            // Taking the lock waits for a callback running on another thread; on this thread the
            // mutex is recursive, so cancelling from inside a callback returns at once.
            std::unique_lock lock(m_mutex);
            m_done = true;
            upstream = std::move(m_upstream);
            releaseIfDone(lock);
        }
        // The upstream is cancelled outside the lock, so that no lock of this sink is held
        // while the chain takes its own.
        if (upstream) {
            upstream->cancel();
        }
    }

private:
    template <class Fn, class Arg>
    static void invoke(Fn& fn, const Arg& arg) noexcept
    {
        // A throwing callback has no one to report to: it ends the program here, not deep inside
        // some other thread's delivery loop.
        fn(arg);
    }

    void releaseIfDone(std::unique_lock<std::recursive_mutex>& lock) noexcept
    {
        if (!m_done || m_depth != 0) {
            return;
        }
        auto value = std::move(m_receiveValue);
        auto completion = std::move(m_receiveCompletion);
        m_receiveValue = nullptr;
        m_receiveCompletion = nullptr;
        lock.unlock();
        // The closures die here, outside the lock: their captures may cancel other things.
        value = nullptr;
        completion = nullptr;
        lock.lock();
    }

    std::recursive_mutex m_mutex;
    std::function<void(const Completion<F>&)> m_receiveCompletion;
    std::function<void(const O&)> m_receiveValue;
    std::shared_ptr<Cancellable> m_upstream;
    bool m_done = false;
    int m_depth = 0;
};

} // namespace Reactive::detail
