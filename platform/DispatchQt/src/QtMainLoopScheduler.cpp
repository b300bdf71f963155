#include "DispatchQt/QtMainLoopScheduler.h"

#include <chrono>
#include <memory>
#include <stdexcept>
#include <utility>

#include <QMetaObject>
#include <QObject>
#include <QTimer>

namespace DispatchQt {

namespace {

Dispatch::TimePoint monotonicNow()
{
    return std::chrono::time_point_cast<Dispatch::Duration>(std::chrono::steady_clock::now());
}

/// Qt's timers count whole milliseconds; round up so work never runs before its deadline.
std::chrono::milliseconds timerInterval(Dispatch::Duration duration)
{
    if (duration <= Dispatch::Duration::zero()) {
        return std::chrono::milliseconds::zero();
    }
    return std::chrono::ceil<std::chrono::milliseconds>(duration);
}

} // namespace

struct QtMainLoopScheduler::State {
    /// Receives the queued calls and parents the timers; lives on the UI thread. Destroying it
    /// drops the calls still queued for it and stops its timers.
    std::unique_ptr<QObject> context = std::make_unique<QObject>();

    /// Runs `onMainThread` in a later turn of the UI thread's loop.
    template <class Fn>
    void post(Fn onMainThread)
    {
        QMetaObject::invokeMethod(context.get(), std::move(onMainThread), Qt::QueuedConnection);
    }

    void startSingleShot(Dispatch::TimePoint deadline, std::shared_ptr<Dispatch::Action> action,
                         Dispatch::CancellationToken token)
    {
        auto* timer = new QTimer(context.get()); // owned by the context
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, action, token] {
            timer->deleteLater();
            if (!token.isCancelled()) {
                (*action)();
            }
        });
        timer->start(timerInterval(deadline - monotonicNow()));
    }

    void startRepeating(Dispatch::Duration interval, std::shared_ptr<Dispatch::RepeatingAction> action,
                        Dispatch::CancellationToken token)
    {
        auto* timer = new QTimer(context.get()); // owned by the context
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, action, token] {
            if (token.isCancelled()) {
                timer->stop();
                timer->deleteLater();
                return;
            }
            (*action)();
        });
        timer->start(timerInterval(interval));
    }
};

QtMainLoopScheduler::QtMainLoopScheduler() : m_state(std::make_unique<State>()) {}

QtMainLoopScheduler::~QtMainLoopScheduler() = default;

Dispatch::TimePoint QtMainLoopScheduler::now() const
{
    return monotonicNow();
}

Dispatch::CancellationToken QtMainLoopScheduler::schedule(Dispatch::Action action)
{
    Dispatch::CancellationToken token;
    auto shared = std::make_shared<Dispatch::Action>(std::move(action));
    m_state->post([shared, token] {
        if (!token.isCancelled()) {
            (*shared)();
        }
    });
    return token;
}

Dispatch::CancellationToken QtMainLoopScheduler::schedule(Dispatch::Duration delay, Dispatch::Action action)
{
    if (delay <= Dispatch::Duration::zero()) {
        return schedule(std::move(action));
    }
    Dispatch::CancellationToken token;
    const auto deadline = monotonicNow() + delay;
    auto shared = std::make_shared<Dispatch::Action>(std::move(action));
    // Timers belong to the UI thread, so they are started there.
    State* state = m_state.get();
    m_state->post([state, deadline, shared, token] {
        if (!token.isCancelled()) {
            state->startSingleShot(deadline, shared, token);
        }
    });
    return token;
}

Dispatch::CancellationToken QtMainLoopScheduler::scheduleRepeating(Dispatch::Duration interval,
                                                                   Dispatch::RepeatingAction action)
{
    if (interval <= Dispatch::Duration::zero()) {
        throw std::invalid_argument("scheduleRepeating needs an interval above zero");
    }
    Dispatch::CancellationToken token;
    auto shared = std::make_shared<Dispatch::RepeatingAction>(std::move(action));
    State* state = m_state.get();
    m_state->post([state, interval, shared, token] {
        if (!token.isCancelled()) {
            state->startRepeating(interval, shared, token);
        }
    });
    return token;
}

} // namespace DispatchQt
