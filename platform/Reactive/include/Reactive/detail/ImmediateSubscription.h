#pragma once

#include <atomic>

#include "Reactive/Cancellable.h"
#include "Reactive/ReactiveExport.h"

namespace Reactive::detail {

/// The subscription of a publisher that delivers synchronously inside subscribe(): cancelling
/// only stops what it has not delivered yet.
class REACTIVE_EXPORT ImmediateSubscription final : public Cancellable {
public:
    void cancel() noexcept override { m_cancelled.store(true, std::memory_order_release); }
    [[nodiscard]] bool isCancelled() const noexcept { return m_cancelled.load(std::memory_order_acquire); }

private:
    std::atomic<bool> m_cancelled{false};
};

} // namespace Reactive::detail
