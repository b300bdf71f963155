#include "Parker.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Dispatch::detail {

namespace {

/// Sleeps while `*word` holds `expected`, until `deadline` (absolute, monotonic) when given.
/// Returns early on a wake, a signal, or a changed word: the caller checks again.
void futexWait(std::atomic<std::int32_t>& word, std::int32_t expected, const TimePoint* deadline) noexcept
{
    timespec until{};
    if (deadline != nullptr) {
        const auto sinceEpoch = deadline->time_since_epoch();
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch);
        until.tv_sec = static_cast<std::time_t>(seconds.count());
        until.tv_nsec = static_cast<long>((sinceEpoch - seconds).count());
    }
    // FUTEX_WAIT_BITSET takes an absolute time on CLOCK_MONOTONIC, the steady clock's.
    (void)syscall(SYS_futex, reinterpret_cast<std::int32_t*>(&word), FUTEX_WAIT_BITSET_PRIVATE, expected,
                  deadline != nullptr ? &until : nullptr, nullptr, FUTEX_BITSET_MATCH_ANY);
}

void futexWakeOne(std::atomic<std::int32_t>& word) noexcept
{
    (void)syscall(SYS_futex, reinterpret_cast<std::int32_t*>(&word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

TimePoint monotonicNow() noexcept
{
    return std::chrono::time_point_cast<Duration>(std::chrono::steady_clock::now());
}

} // namespace

void Parker::park(Duration spin) noexcept
{
    (void)parkImpl(nullptr, spin);
}

bool Parker::parkUntil(TimePoint deadline, Duration spin) noexcept
{
    return parkImpl(&deadline, spin);
}

void Parker::spinUntil(TimePoint until) const noexcept
{
    do {
        for (int i = 0; i < 64; ++i) {
            if (m_state.load(std::memory_order_relaxed) == notified) {
                return;
            }
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
    } while (monotonicNow() < until);
}

bool Parker::parkImpl(const TimePoint* deadline, Duration spin) noexcept
{
    if (spin > Duration::zero()) {
        const auto until = monotonicNow() + spin;
        spinUntil(deadline != nullptr ? std::min(until, *deadline) : until);
    }
    // notified -> empty: a wake came first. empty -> parked: sleep.
    if (m_state.fetch_sub(1, std::memory_order_acquire) == notified) {
        return true;
    }
    for (;;) {
        futexWait(m_state, parked, deadline);
        std::int32_t expected = notified;
        if (m_state.compare_exchange_strong(expected, empty, std::memory_order_acquire)) {
            return true;
        }
        if (deadline != nullptr && monotonicNow() >= *deadline) {
            // Timed out, unless a wake slipped in just now: take it rather than lose it.
            return m_state.exchange(empty, std::memory_order_acquire) == notified;
        }
        // A spurious wake or a signal: sleep again.
    }
}

void Parker::unpark() noexcept
{
    if (m_state.exchange(notified, std::memory_order_release) == parked) {
        futexWakeOne(m_state);
    }
}

} // namespace Dispatch::detail
