#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <variant>

#include <ext/atomicity.h>

#include "Reactive/Cancellable.h"
#include "Reactive/ReactiveExport.h"
#include "Reactive/Subscriber.h"

namespace Reactive::detail {

/// The end of every chain (sink, assign). It gives the hard guarantees of AnyCancellable: its
/// callbacks never run concurrently or nested, never after cancel() has returned, and are
/// released at cancel (or, when cancel comes from inside a callback, as soon as that callback
/// returns). No lock is held while a callback runs: an event that arrives while one runs (from
/// inside it, or from another thread through a merge) is queued and run by the thread already
/// in the sink as soon as its callback returns. Only cancel() from another thread waits, for the
/// callback that is running.
template <class O, class F>
class REACTIVE_EXPORT SinkSubscriber final : public Subscriber<O, F>, public Cancellable {
public:
    SinkSubscriber(std::function<void(const Completion<F>&)> receiveCompletion,
                   std::function<void(const O&)> receiveValue)
        : m_receiveCompletion(std::move(receiveCompletion)), m_receiveValue(std::move(receiveValue))
    {}

    void receiveSubscription(std::shared_ptr<Cancellable> subscription) override
    {
        {
            std::lock_guard lock(m_mutex);
            if ((m_state.load(std::memory_order_acquire) & done) == 0) {
                m_upstream = std::move(subscription);
                return;
            }
        }
        subscription->cancel();
    }

    void receive(const O& value) override
    {
        if (tryEnter()) {
            run(value);
            leave();
            return;
        }
        enterOrQueue(Event(std::in_place_index<0>, value));
    }

    void receiveCompletion(const Completion<F>& completion) override
    {
        if (tryEnter()) {
            run(completion);
            leave();
            return;
        }
        enterOrQueue(Event(std::in_place_index<1>, completion));
    }

    void cancel() noexcept override
    {
        const auto previous = m_state.fetch_or(done, std::memory_order_acq_rel);
        std::shared_ptr<Cancellable> upstream;
        {
            std::lock_guard lock(m_mutex);
            upstream = std::move(m_upstream);
        }
        if ((previous & running) == 0) {
            releaseCallbacks();
        } else if (m_runner.load(std::memory_order_relaxed) != std::this_thread::get_id()) {
            // A callback runs on another thread: wait for it, so that the state it uses may go
            // once cancel() returns. Its thread releases the callbacks on its way out.
            waitWhileRunning();
        }
        // From inside a callback, its own thread releases them when it returns. The upstream is
        // cancelled outside every lock of this sink.
        if (upstream) {
            upstream->cancel();
        }
    }

private:
    using Event = std::variant<O, Completion<F>>;

    static constexpr std::uint32_t running = 1;
    static constexpr std::uint32_t done = 2;
    static constexpr std::uint32_t queued = 4;
    static constexpr std::uint32_t waiting = 8;

    /// While the process has one thread, nobody else can touch the state, so entering and
    /// leaving need no locked instruction (as the C++ library's own shared_ptr and mutex do).
    static bool singleThreaded() noexcept { return __gnu_cxx::__is_single_threaded(); }

    bool tryEnter() noexcept
    {
        if (singleThreaded()) {
            if (m_state.load(std::memory_order_relaxed) != 0) {
                return false;
            }
            m_state.store(running, std::memory_order_relaxed);
        } else {
            std::uint32_t idle = 0;
            if (!m_state.compare_exchange_strong(idle, running, std::memory_order_acquire, std::memory_order_relaxed)) {
                return false;
            }
        }
        m_runner.store(std::this_thread::get_id(), std::memory_order_relaxed);
        return true;
    }

    /// The slow way in: another event is being run (on this thread or another), so this one is
    /// queued for that thread, or the sink turned idle meanwhile and this thread runs it.
    void enterOrQueue(Event event)
    {
        {
            std::lock_guard lock(m_mutex);
            auto state = m_state.load(std::memory_order_acquire);
            for (;;) {
                if ((state & done) != 0) {
                    return;
                }
                if ((state & running) != 0) {
                    if (m_state.compare_exchange_weak(state, state | queued, std::memory_order_acq_rel,
                                                      std::memory_order_acquire)) {
                        m_queue.push_back(std::move(event));
                        return;
                    }
                } else if (m_state.compare_exchange_weak(state, state | running, std::memory_order_acquire,
                                                         std::memory_order_acquire)) {
                    break;
                }
            }
        }
        m_runner.store(std::this_thread::get_id(), std::memory_order_relaxed);
        if (event.index() == 0) {
            run(std::get<0>(event));
        } else {
            run(std::get<1>(event));
        }
        leave();
    }

    void run(const O& value) noexcept
    {
        // A throwing callback has no one to report to: it ends the program here, not deep inside
        // some other thread's delivery loop.
        if ((m_state.load(std::memory_order_acquire) & done) == 0 && m_receiveValue) {
            m_receiveValue(value);
        }
    }

    void run(const Completion<F>& completion) noexcept
    {
        if ((m_state.fetch_or(done, std::memory_order_acq_rel) & done) != 0) {
            return;
        }
        std::shared_ptr<Cancellable> upstream;
        {
            std::lock_guard lock(m_mutex);
            upstream = std::move(m_upstream);
        }
        if (m_receiveCompletion) {
            m_receiveCompletion(completion);
        }
        // `upstream` (which has completed) is let go here, outside every lock.
    }

    void leave() noexcept
    {
        m_runner.store(std::thread::id{}, std::memory_order_relaxed);
        if (singleThreaded()) {
            if (m_state.load(std::memory_order_relaxed) == running) {
                m_state.store(0, std::memory_order_relaxed);
                return;
            }
        } else {
            std::uint32_t expected = running;
            if (m_state.compare_exchange_strong(expected, 0, std::memory_order_release, std::memory_order_relaxed)) {
                return;
            }
        }
        // Something happened meanwhile: events were queued, the sink ended, or someone waits.
        std::unique_lock lock(m_mutex);
        while ((m_state.load(std::memory_order_acquire) & done) == 0 && !m_queue.empty()) {
            Event event = std::move(m_queue.front());
            m_queue.pop_front();
            lock.unlock();
            m_runner.store(std::this_thread::get_id(), std::memory_order_relaxed);
            if (event.index() == 0) {
                run(std::get<0>(event));
            } else {
                run(std::get<1>(event));
            }
            m_runner.store(std::thread::id{}, std::memory_order_relaxed);
            lock.lock();
        }
        auto dropped = std::move(m_queue);
        m_queue.clear();
        const auto previous = m_state.fetch_and(done, std::memory_order_acq_rel);
        lock.unlock();
        if ((previous & waiting) != 0) {
            m_state.notify_all();
        }
        if ((previous & done) != 0) {
            releaseCallbacks();
        }
    }

    void waitWhileRunning() noexcept
    {
        auto state = m_state.fetch_or(waiting, std::memory_order_acq_rel) | waiting;
        while ((state & running) != 0) {
            m_state.wait(state, std::memory_order_acquire);
            state = m_state.load(std::memory_order_acquire);
        }
    }

    /// Lets the closures go, outside the lock: their captures may cancel other things. Only
    /// called once the sink is done and no callback runs.
    void releaseCallbacks() noexcept
    {
        std::function<void(const O&)> value;
        std::function<void(const Completion<F>&)> completion;
        {
            std::lock_guard lock(m_mutex);
            value = std::exchange(m_receiveValue, nullptr);
            completion = std::exchange(m_receiveCompletion, nullptr);
        }
    }

    std::function<void(const Completion<F>&)> m_receiveCompletion;
    std::function<void(const O&)> m_receiveValue;
    std::atomic<std::uint32_t> m_state{0};
    /// The thread running a callback, so that cancel() from inside it does not wait for itself.
    std::atomic<std::thread::id> m_runner{};
    std::mutex m_mutex;
    std::shared_ptr<Cancellable> m_upstream;
    std::deque<Event> m_queue;
};

} // namespace Reactive::detail
