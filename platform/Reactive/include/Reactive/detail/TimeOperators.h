/*
 * Moves events in time between an upstream and a downstream, with a scheduler supplying the later
 * turns. Each relay receives values on the sender's thread, records what it must remember under
 * its own mutex, and schedules work that holds a shared_ptr to the relay and later passes the
 * event on through sendValue() or finish(). The done flag inherited from the relay base is checked
 * again at that point, so work that outlives a cancel delivers nothing. Downstream calls are made
 * with the relay's mutex released, because a callback may send or cancel and so come back for the
 * same mutex. The timer subscription has no upstream and produces its values from a repeating
 * schedule.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <variant>

#include "Dispatch/CancellationToken.h"
#include "Dispatch/Scheduler.h"
#include "Reactive/ReactiveExport.h"
#include "Reactive/detail/BasicOperators.h"

namespace Reactive::detail {

/// A value or the completion, as queued by the operators that move events in time.
template <class O, class F>
using Event = std::variant<O, Completion<F>>;

/// A relay that can hand a strong reference to itself to scheduled work.
template <class O, class F, class Self>
class REACTIVE_EXPORT TimedRelay : public PassRelay<O, O, F>, public std::enable_shared_from_this<Self> {
public:
    TimedRelay(std::shared_ptr<Subscriber<O, F>> downstream, Dispatch::Scheduler& scheduler)
        : PassRelay<O, O, F>(std::move(downstream)), m_scheduler(scheduler)
    {}

protected:
    // Turns a stored event back into the matching downstream call. Both calls take the
    // downstream's callbacks with them, so derived classes call this without holding their mutex.
    void deliver(const Event<O, F>& event)
    {
        if (const auto* value = std::get_if<O>(&event)) {
            this->sendValue(*value);
        } else {
            this->finish(std::get<Completion<F>>(event));
        }
    }

    // Held by reference, so the scheduler has to outlive the relay and the work that still refers
    // to it.
    Dispatch::Scheduler& m_scheduler;
};

/// receiveOn: events go through one queue drained on the scheduler. A drain delivers only what
/// was queued when it began, so an event sent from inside a callback waits for a later turn,
/// and at most one drain is pending, so order holds even on a concurrent scheduler.
template <class O, class F>
class REACTIVE_EXPORT ReceiveOnRelay final : public TimedRelay<O, F, ReceiveOnRelay<O, F>> {
public:
    using TimedRelay<O, F, ReceiveOnRelay>::TimedRelay;

    void receive(const O& value) override { enqueue(Event<O, F>(std::in_place_index<0>, value)); }
    void receiveCompletion(const Completion<F>& completion) override
    {
        enqueue(Event<O, F>(std::in_place_index<1>, completion));
    }

private:
    void enqueue(Event<O, F> event)
    {
        // An early exit only: a cancel can still come right after it, which is why drain() and
        // sendValue() test the flag again.
        if (this->isDone()) {
            return;
        }
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(event));
        // Runs under the same lock as the push, so the event is either seen by the pending drain
        // when it finishes or gets a drain of its own.
        scheduleDrainLocked();
    }

    // Expects m_mutex to be held. Since drain() locks that mutex too, the scheduler must not run
    // the work inside schedule() itself.
    void scheduleDrainLocked()
    {
        // The flag stays set from scheduling until the end of drain(), so events that arrive
        // during a drain do not start a second one beside it.
        if (m_drainScheduled) {
            return;
        }
        m_drainScheduled = true;
        m_token = this->m_scheduler.schedule([self = this->shared_from_this()] { self->drain(); });
    }

    void drain()
    {
        std::size_t count = 0;
        {
            std::lock_guard lock(m_mutex);
            // With three events queued, count is 3; a fourth sent by the first callback stays in
            // the queue and gets the next turn.
            count = m_queue.size();
        }
        for (std::size_t i = 0; i < count && !this->isDone(); ++i) {
            std::optional<Event<O, F>> event;
            {
                std::lock_guard lock(m_mutex);
                // The queue cannot be empty here: only the single active drain removes events, and
                // it takes no more than it counted.
                event.emplace(std::move(m_queue.front()));
                m_queue.pop_front();
            }
            this->deliver(*event);
        }
        std::lock_guard lock(m_mutex);
        // Cleared under the lock that also checks the queue, so an event pushed by another thread
        // is not left without a drain. Leftover events schedule the next turn here.
        m_drainScheduled = false;
        if (this->isDone()) {
            m_queue.clear();
        } else if (!m_queue.empty()) {
            scheduleDrainLocked();
        }
    }

    void onCancel() noexcept override
    {
        std::lock_guard lock(m_mutex);
        m_token.cancel();
    }

    std::mutex m_mutex;
    std::deque<Event<O, F>> m_queue;
    bool m_drainScheduled = false;
    Dispatch::CancellationToken m_token;
};

/// delay: each event is scheduled `interval` later; numbered, so that a concurrent scheduler
/// cannot reorder them.
template <class O, class F>
class REACTIVE_EXPORT DelayRelay final : public TimedRelay<O, F, DelayRelay<O, F>> {
public:
    DelayRelay(std::shared_ptr<Subscriber<O, F>> downstream, Dispatch::Scheduler& scheduler,
               Dispatch::Duration interval)
        : TimedRelay<O, F, DelayRelay>(std::move(downstream), scheduler), m_interval(interval)
    {}

    void receive(const O& value) override { schedule(Event<O, F>(std::in_place_index<0>, value)); }
    void receiveCompletion(const Completion<F>& completion) override
    {
        schedule(Event<O, F>(std::in_place_index<1>, completion));
    }

private:
    void schedule(Event<O, F> event)
    {
        if (this->isDone()) {
            return;
        }
        std::size_t number = 0;
        {
            std::lock_guard lock(m_mutex);
            // The number fixes the order of arrival before the scheduler is involved; arrive()
            // delivers by number, whatever order the timers run in.
            number = m_nextNumber++;
        }
        auto token = this->m_scheduler.schedule(
            m_interval, [self = this->shared_from_this(), number, event = std::move(event)]() mutable {
                self->arrive(number, std::move(event));
            });
        std::lock_guard lock(m_mutex);
        m_tokens.emplace(number, std::move(token));
    }

    // Parks the event under its number, then delivers the unbroken run starting at
    // m_nextToDeliver. If number 1 arrives before number 0, it waits in m_ready; when 0 arrives,
    // the loop delivers 0 and then 1.
    void arrive(std::size_t number, Event<O, F> event)
    {
        std::unique_lock lock(m_mutex);
        m_tokens.erase(number);
        m_ready.emplace(number, std::move(event));
        // Another call is already in the loop below, perhaps further up this same thread's stack.
        // It looks in m_ready again after each delivery, so it picks this event up.
        if (m_delivering) {
            return;
        }
        m_delivering = true;
        // The last failed lookup and the reset of m_delivering happen under one hold of the lock,
        // so no event can slip in between them unnoticed.
        for (auto it = m_ready.find(m_nextToDeliver); it != m_ready.end() && !this->isDone();
             it = m_ready.find(m_nextToDeliver)) {
            auto next = std::move(it->second);
            m_ready.erase(it);
            ++m_nextToDeliver;
            // Released so that a callback can send or cancel; onCancel() may then clear m_ready,
            // which is why the event was moved out and the iterator is looked up afresh.
            lock.unlock();
            this->deliver(next);
            lock.lock();
        }
        m_delivering = false;
    }

    void onCancel() noexcept override
    {
        std::lock_guard lock(m_mutex);
        for (auto& [number, token] : m_tokens) {
            token.cancel();
        }
        m_tokens.clear();
        m_ready.clear();
    }

    const Dispatch::Duration m_interval;
    std::mutex m_mutex;
    std::size_t m_nextNumber = 0;
    std::size_t m_nextToDeliver = 0;
    bool m_delivering = false;
    // Tokens of events whose time has not come yet, by number, so that a cancel can withdraw them
    // all.
    std::map<std::size_t, Dispatch::CancellationToken> m_tokens;
    std::map<std::size_t, Event<O, F>> m_ready;
};

/// debounce: a value is published once `dueTime` passed without a newer one.
template <class O, class F>
class REACTIVE_EXPORT DebounceRelay final : public TimedRelay<O, F, DebounceRelay<O, F>> {
public:
    DebounceRelay(std::shared_ptr<Subscriber<O, F>> downstream, Dispatch::Scheduler& scheduler,
                  Dispatch::Duration dueTime)
        : TimedRelay<O, F, DebounceRelay>(std::move(downstream), scheduler), m_dueTime(dueTime)
    {}

    void receive(const O& value) override
    {
        if (this->isDone()) {
            return;
        }
        std::lock_guard lock(m_mutex);
        m_pending = value;
        // Numbers this wait. Cancelling the token may come too late for work that has already
        // begun, and fire() recognises such work by its older number.
        const auto generation = ++m_generation;
        m_token.cancel();
        m_token = this->m_scheduler.schedule(m_dueTime,
                                             [self = this->shared_from_this(), generation] { self->fire(generation); });
    }

    void receiveCompletion(const Completion<F>& completion) override
    {
        if (this->isDone()) {
            return;
        }
        std::lock_guard lock(m_mutex);
        // Makes a fire() that is waiting for the mutex give up, so the pending value is sent by
        // the work scheduled here and not by both.
        ++m_generation;
        m_token.cancel();
        // The value still waiting is published first, then the completion, both on the scheduler.
        m_token = this->m_scheduler.schedule(
            [self = this->shared_from_this(), pending = std::exchange(m_pending, std::nullopt), completion] {
                if (pending) {
                    self->sendValue(*pending);
                }
                self->finish(completion);
            });
    }

private:
    void fire(std::uint64_t generation)
    {
        std::optional<O> value;
        {
            std::lock_guard lock(m_mutex);
            // If A started wait 1 and B wait 2, a late fire(1) returns here and leaves B in
            // m_pending for fire(2).
            if (generation != m_generation) {
                return;
            }
            // Taken out under the lock, so a completion that follows finds nothing pending and
            // does not send the value again.
            value = std::exchange(m_pending, std::nullopt);
        }
        if (value) {
            this->sendValue(*value);
        }
    }

    void onCancel() noexcept override
    {
        std::lock_guard lock(m_mutex);
        m_token.cancel();
        m_pending.reset();
    }

    const Dispatch::Duration m_dueTime;
    std::mutex m_mutex;
    std::optional<O> m_pending;
    std::uint64_t m_generation = 0;
    Dispatch::CancellationToken m_token;
};

/// throttle: the first value of a quiet period opens a window of `interval` and goes out
/// through the scheduler at once (a later turn, same instant: never inside the sender's send());
/// values inside the window are held (the first or the latest) and published when it ends,
/// which opens the next window. A window that ends with nothing held closes.
template <class O, class F>
class REACTIVE_EXPORT ThrottleRelay final : public TimedRelay<O, F, ThrottleRelay<O, F>> {
public:
    ThrottleRelay(std::shared_ptr<Subscriber<O, F>> downstream, Dispatch::Scheduler& scheduler,
                  Dispatch::Duration interval, bool latest)
        : TimedRelay<O, F, ThrottleRelay>(std::move(downstream), scheduler), m_interval(interval), m_latest(latest)
    {}

    void receive(const O& value) override
    {
        if (this->isDone()) {
            return;
        }
        std::lock_guard lock(m_mutex);
        if (m_windowOpen) {
            // With m_latest each value replaces the held one; without it, only the first value of
            // the window is kept.
            if (m_latest || !m_held) {
                m_held = value;
            }
            return;
        }
        m_windowOpen = true;
        // The value is copied into the work and never enters m_held, so the end of the window
        // cannot publish it a second time.
        m_emitToken = this->m_scheduler.schedule([self = this->shared_from_this(), value] { self->sendValue(value); });
        m_windowToken =
            this->m_scheduler.schedule(m_interval, [self = this->shared_from_this()] { self->windowEnded(); });
    }

    void receiveCompletion(const Completion<F>& completion) override
    {
        if (this->isDone()) {
            return;
        }
        std::optional<O> held;
        {
            std::lock_guard lock(m_mutex);
            // The window's end is no longer needed, as the held value travels with the completion.
            // Should windowEnded() run all the same, it finds m_held empty and sends nothing.
            m_windowToken.cancel();
            held = std::exchange(m_held, std::nullopt);
        }
        // A held value is not lost at the end: it goes out just before the completion.
        this->m_scheduler.schedule([self = this->shared_from_this(), held = std::move(held), completion] {
            if (held) {
                self->sendValue(*held);
            }
            self->finish(completion);
        });
    }

private:
    // Takes an interval of 100 with values a at 0, b at 30 and c at 60: a goes out at once, and at
    // 100 this sends c if m_latest is set, otherwise b. A new window then runs to 200 and closes
    // if nothing was held.
    void windowEnded()
    {
        std::optional<O> held;
        {
            std::lock_guard lock(m_mutex);
            held = std::exchange(m_held, std::nullopt);
            if (!held) {
                m_windowOpen = false;
                return;
            }
            // The next window is opened before the held value is sent, so a value sent from inside
            // that callback is held instead of starting a window of its own.
            m_windowToken =
                this->m_scheduler.schedule(m_interval, [self = this->shared_from_this()] { self->windowEnded(); });
        }
        this->sendValue(*held);
    }

    void onCancel() noexcept override
    {
        std::lock_guard lock(m_mutex);
        m_emitToken.cancel();
        m_windowToken.cancel();
        m_held.reset();
    }

    const Dispatch::Duration m_interval;
    const bool m_latest;
    std::mutex m_mutex;
    bool m_windowOpen = false;
    std::optional<O> m_held;
    Dispatch::CancellationToken m_emitToken;
    Dispatch::CancellationToken m_windowToken;
};

/// timeout: values pass through on their own thread; when `interval` passes without one (from
/// subscription, then from the last value) the stream ends on the scheduler.
template <class O, class F>
class REACTIVE_EXPORT TimeoutRelay final : public TimedRelay<O, F, TimeoutRelay<O, F>> {
public:
    TimeoutRelay(std::shared_ptr<Subscriber<O, F>> downstream, Dispatch::Scheduler& scheduler,
                 Dispatch::Duration interval, std::function<F()> customError)
        : TimedRelay<O, F, TimeoutRelay>(std::move(downstream), scheduler), m_interval(interval),
          m_customError(std::move(customError))
    {}

    // Starts or restarts the wait. It is apart from the constructor because shared_from_this()
    // needs a shared_ptr that already owns the relay.
    void arm()
    {
        std::lock_guard lock(m_mutex);
        const auto generation = ++m_generation;
        m_token.cancel();
        m_token = this->m_scheduler.schedule(
            m_interval, [self = this->shared_from_this(), generation] { self->expire(generation); });
    }

    void receive(const O& value) override
    {
        if (this->isDone()) {
            return;
        }
        // Restarted before the value is passed on, so time spent downstream counts: with an
        // interval of 100 and a callback that takes 30, 70 remain for the next value.
        arm();
        this->sendValue(value);
    }

    void receiveCompletion(const Completion<F>& completion) override
    {
        // finish() does not go through onCancel(), so the timer has to be stopped here.
        disarm();
        this->finish(completion);
    }

private:
    void expire(std::uint64_t generation)
    {
        {
            std::lock_guard lock(m_mutex);
            // A value, the completion or a cancel has raised the number since this wait began, so
            // this expiry is out of date.
            if (generation != m_generation) {
                return;
            }
        }
        if (m_customError) {
            // When F is Never the stream cannot fail, so this branch is left out and the timeout
            // ends it with a normal completion.
            if constexpr (!std::is_same_v<F, Never>) {
                this->finish(Completion<F>::failure(m_customError()));
                return;
            }
        }
        this->finish(Completion<F>::finished());
    }

    void disarm() noexcept
    {
        std::lock_guard lock(m_mutex);
        // Covers an expiry that has already begun and can no longer be withdrawn through its
        // token.
        ++m_generation;
        m_token.cancel();
    }

    void onCancel() noexcept override { disarm(); }

    const Dispatch::Duration m_interval;
    std::function<F()> m_customError;
    std::mutex m_mutex;
    std::uint64_t m_generation = 0;
    Dispatch::CancellationToken m_token;
};

/// subscribeOn: subscription and cancellation of the upstream happen on the scheduler.
template <class O, class F>
class REACTIVE_EXPORT SubscribeOnRelay final : public TimedRelay<O, F, SubscribeOnRelay<O, F>> {
public:
    using TimedRelay<O, F, SubscribeOnRelay>::TimedRelay;

    void receive(const O& value) override { this->sendValue(value); }

    // Replaces the base's cancel(), which would cancel the upstream on the caller's thread.
    // Marking the relay done stops values at once, while the upstream is let go on a later turn.
    void cancel() noexcept override
    {
        if (this->markDone()) {
            return;
        }
        // The captured shared_ptr keeps the relay, and with it the upstream subscription, alive
        // until this work has run.
        this->m_scheduler.schedule([self = this->shared_from_this()] { self->cancelUpstream(); });
    }
};

/// The subscription of a TimerPublisher.
class REACTIVE_EXPORT TimerSubscription final : public Cancellable,
                                                public std::enable_shared_from_this<TimerSubscription> {
public:
    TimerSubscription(std::shared_ptr<Subscriber<Dispatch::TimePoint, Never>> downstream,
                      Dispatch::Scheduler& scheduler)
        : m_downstream(std::move(downstream)), m_scheduler(scheduler)
    {}

    void start(Dispatch::Duration interval)
    {
        // The repeating work holds only a weak reference, so it does not keep the subscription
        // alive; once the last owner lets go, its turns do nothing. The object must already be
        // owned by a shared_ptr.
        std::weak_ptr<TimerSubscription> weak = shared_from_this();
        auto token = m_scheduler.scheduleRepeating(interval, [weak] {
            if (auto self = weak.lock()) {
                self->tick();
            }
        });
        std::lock_guard lock(m_mutex);
        m_token = token;
        // A tick can run before the token is stored, and its callback may cancel. That cancel()
        // had no real token to act on yet, so the flag it left is honoured here.
        if (m_cancelled) {
            m_token.cancel();
        }
    }

    void cancel() noexcept override
    {
        std::lock_guard lock(m_mutex);
        m_cancelled = true;
        m_token.cancel();
    }

private:
    void tick()
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_cancelled) {
                return;
            }
        }
        // Sent with the mutex released, since the downstream may call cancel() from inside
        // receive() and the mutex is not recursive.
        m_downstream->receive(m_scheduler.now());
    }

    const std::shared_ptr<Subscriber<Dispatch::TimePoint, Never>> m_downstream;
    Dispatch::Scheduler& m_scheduler;
    std::mutex m_mutex;
    bool m_cancelled = false;
    Dispatch::CancellationToken m_token;
};

} // namespace Reactive::detail
