#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

#include "Reactive/AnyCancellable.h"
#include "Reactive/AnyPublisher.h"
#include "Reactive/ReactiveExport.h"

namespace Reactive {

namespace detail {
template <class O, class F>
class REACTIVE_EXPORT EmitterState final : public Cancellable {
public:
    explicit EmitterState(std::shared_ptr<Subscriber<O, F>> downstream) : m_downstream(std::move(downstream)) {}

    void send(const O& value)
    {
        if (!m_done.load(std::memory_order_acquire)) {
            m_downstream->receive(value);
        }
    }

    void complete(const Completion<F>& completion)
    {
        if (m_done.exchange(true, std::memory_order_acq_rel)) {
            return;
        }
        m_downstream->receiveCompletion(completion);
        releaseWork();
    }

    void cancel() noexcept override
    {
        if (!m_done.exchange(true, std::memory_order_acq_rel)) {
            releaseWork();
        }
    }

    [[nodiscard]] bool isDone() const noexcept { return m_done.load(std::memory_order_acquire); }

    void adopt(AnyCancellable work)
    {
        {
            std::lock_guard lock(m_mutex);
            if (!isDone()) {
                m_work = std::move(work);
                return;
            }
        }
        work.cancel();
    }

private:
    void releaseWork() noexcept
    {
        AnyCancellable work;
        {
            std::lock_guard lock(m_mutex);
            work = std::move(m_work);
        }
        work.cancel();
    }

    const std::shared_ptr<Subscriber<O, F>> m_downstream;
    std::atomic<bool> m_done{false};
    std::mutex m_mutex;
    AnyCancellable m_work;
};
} // namespace detail

/// The sending end handed to a Producer's start function. A cheap handle; any thread may send.
/// Everything sent after the completion, or after the subscriber cancelled, is dropped.
template <class O, class F>
class REACTIVE_EXPORT Emitter {
public:
    void send(const O& value) const { m_state->send(value); }
    void send(const Completion<F>& completion) const { m_state->complete(completion); }
    /// True once the stream has ended or the subscriber cancelled: stop producing.
    [[nodiscard]] bool isCancelled() const noexcept { return m_state->isDone(); }

private:
    template <class, class>
    friend class Producer;
    explicit Emitter(std::shared_ptr<detail::EmitterState<O, F>> state) : m_state(std::move(state)) {}

    std::shared_ptr<detail::EmitterState<O, F>> m_state;
};

/// A publisher that starts its work for each subscriber, when it subscribes, and stops it when
/// the subscriber cancels: `start(emitter)` begins the work, sends through the emitter, and
/// returns the AnyCancellable that stops it. That cancellable is also released (cancelled) when
/// the stream ends, so cancelling work that has finished must be harmless. The base of
/// publishers of outside work (a data task, a notification observer, a query).
/// Thread contract: any thread; `start` runs on the subscribing thread.
template <class O, class F>
class REACTIVE_EXPORT Producer : public AnyPublisher<O, F> {
public:
    using Start = std::function<AnyCancellable(Emitter<O, F>)>;

    explicit Producer(Start start) : AnyPublisher<O, F>(std::make_shared<const Impl>(std::move(start))) {}

private:
    class Impl final : public Publisher<O, F> {
    public:
        explicit Impl(Start start) : m_start(std::move(start)) {}
        void subscribe(std::shared_ptr<Subscriber<O, F>> subscriber) const override
        {
            auto state = std::make_shared<detail::EmitterState<O, F>>(subscriber);
            subscriber->receiveSubscription(state);
            if (!state->isDone()) {
                state->adopt(m_start(Emitter<O, F>(state)));
            }
        }

    private:
        Start m_start;
    };
};

} // namespace Reactive
