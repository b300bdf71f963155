/*
 * Cancellation is a one-way flag in state that copies of a token share, and it spreads recursively
 * to chained tokens.
 */
#include "Dispatch/CancellationToken.h"

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace Dispatch {

struct CancellationToken::State {
    std::atomic<bool> cancelled{false};
    std::mutex mutex;
    std::vector<CancellationToken> dependents;
};

CancellationToken::CancellationToken() : m_state(std::make_shared<State>()) {}

void CancellationToken::cancel() const noexcept
{
    // Only the first call gets past here, which also ends the recursion when tokens are chained in
    // a circle.
    if (m_state->cancelled.exchange(true, std::memory_order_acq_rel)) {
        return;
    }
    std::vector<CancellationToken> dependents;
    {
        std::lock_guard lock(m_state->mutex);
        dependents.swap(m_state->dependents);
    }
    for (const auto& dependent : dependents) {
        dependent.cancel();
    }
}

bool CancellationToken::isCancelled() const noexcept
{
    return m_state->cancelled.load(std::memory_order_acquire);
}

void CancellationToken::chain(const CancellationToken& dependent) const
{
    {
        std::lock_guard lock(m_state->mutex);
        // cancel() sets the flag before it takes this lock, so a dependent added while it reads
        // false is still there for the swap.
        if (!m_state->cancelled.load(std::memory_order_acquire)) {
            m_state->dependents.push_back(dependent);
            return;
        }
    }
    dependent.cancel();
}

} // namespace Dispatch
