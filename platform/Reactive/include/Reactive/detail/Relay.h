#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

#include "Reactive/Cancellable.h"
#include "Reactive/ReactiveExport.h"
#include "Reactive/Subscriber.h"

namespace Reactive::detail {

/// Base of the operators with one upstream: it is the upstream's subscriber and the downstream's
/// subscription. Once done (cancelled by the downstream, or completed), nothing more is passed
/// on and the upstream is let go.
template <class In, class InF, class Out, class OutF>
class REACTIVE_EXPORT Relay : public Subscriber<In, InF>, public Cancellable {
public:
    explicit Relay(std::shared_ptr<Subscriber<Out, OutF>> downstream) : m_downstream(std::move(downstream)) {}

    void receiveSubscription(std::shared_ptr<Cancellable> subscription) override
    {
        {
            std::lock_guard lock(m_upstreamMutex);
            if (!m_done.load(std::memory_order_acquire)) {
                m_upstream = std::move(subscription);
                return;
            }
        }
        subscription->cancel();
    }

    void cancel() noexcept override
    {
        if (m_done.exchange(true, std::memory_order_acq_rel)) {
            return;
        }
        onCancel();
        cancelUpstream();
    }

protected:
    [[nodiscard]] bool isDone() const noexcept { return m_done.load(std::memory_order_acquire); }
    /// Marks the relay done; returns whether it already was.
    bool markDone() noexcept { return m_done.exchange(true, std::memory_order_acq_rel); }

    void sendValue(const Out& value)
    {
        if (!isDone()) {
            m_downstream->receive(value);
        }
    }

    /// Ends the downstream once; the upstream is cancelled (harmless when it has completed).
    void finish(const Completion<OutF>& completion)
    {
        if (m_done.exchange(true, std::memory_order_acq_rel)) {
            return;
        }
        cancelUpstream();
        m_downstream->receiveCompletion(completion);
    }

    /// Called once when the downstream cancels, before the upstream is cancelled.
    virtual void onCancel() noexcept {}

    void cancelUpstream() noexcept
    {
        std::shared_ptr<Cancellable> upstream;
        {
            std::lock_guard lock(m_upstreamMutex);
            upstream = std::move(m_upstream);
        }
        if (upstream) {
            upstream->cancel();
        }
    }

    const std::shared_ptr<Subscriber<Out, OutF>> m_downstream;

private:
    std::atomic<bool> m_done{false};
    std::mutex m_upstreamMutex;
    std::shared_ptr<Cancellable> m_upstream;
};

/// Subscribes `relay` to `upstream` after handing it to `downstream` as its subscription, so the
/// downstream can cancel even while the upstream delivers synchronously inside subscribe().
template <class R, class Up, class Down>
void connect(const std::shared_ptr<R>& relay, const Up& upstream, const std::shared_ptr<Down>& downstream)
{
    downstream->receiveSubscription(relay);
    upstream.subscribe(relay);
}

} // namespace Reactive::detail
