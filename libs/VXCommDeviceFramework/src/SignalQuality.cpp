/*
 * Measures how many of the expected packets arrive on a link, counting them in a window that
 * starts at a known time. With a timer manager set, each report closes the window, clears the
 * count and schedules the next one-shot timer, so the reports form a chain. Changing the period or
 * the timer manager breaks the old chain and starts a new one.
 */
#include "SignalQuality.h"

#include <algorithm>
#include <chrono>

#include "SignalQualityDelegate.h"

namespace VXCommDeviceFramework {

SignalQuality::SignalQuality(std::shared_ptr<Clock> clock, float sampleRate)
    : m_clock(std::move(clock)), m_sampleRate(sampleRate)
{}

SignalQuality::~SignalQuality()
{
    std::lock_guard guard(m_mutex);
    if (m_timers != nullptr && m_reportTimer.isValid()) {
        m_timers->deleteTimer(m_reportTimer);
    }
}

void SignalQuality::registerPackets(int count)
{
    std::lock_guard guard(m_mutex);
    const auto now = m_clock->now();
    // The minimum time point marks a meter whose window has not opened yet; the first call opens
    // it.
    if (m_windowStart == Clock::time_point::min()) {
        m_windowStart = now;
    }
    const auto period = std::chrono::seconds{m_period};
    // With a period of 5 s, a start at 0 and a packet at 12 s, the start moves to 5 and then 10.
    // The test for a positive period keeps a zero step from looping forever.
    while (m_period > 0 && m_windowStart + period < now) {
        m_windowStart += period;
    }
    m_packets += count;
}

float SignalQuality::getPercentage() const
{
    std::lock_guard guard(m_mutex);
    return percentageLocked();
}

float SignalQuality::percentageLocked() const
{
    // Also keeps the subtraction below away from a start that is still the minimum time point,
    // where it would overflow.
    if (m_packets == 0) {
        return 0.0F;
    }
    // Whole seconds only: 2.9 s at 4 packets per second expects 8, so 6 packets give 75.
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(m_clock->now() - m_windowStart);
    const float expected = static_cast<float>(elapsed.count()) * m_sampleRate;
    const float ratio = expected > 0.0F ? static_cast<float>(m_packets) / expected : 1.0F;
    return std::clamp(ratio, 0.0F, 1.0F) * 100.0F;
}

void SignalQuality::reset()
{
    std::lock_guard guard(m_mutex);
    m_packets = 0;
    m_windowStart = m_clock->now();
}

void SignalQuality::setSampleRate(float packetsPerSecond)
{
    std::lock_guard guard(m_mutex);
    m_sampleRate = packetsPerSecond;
}

void SignalQuality::setMeasurePeriod(TimerManager* timers, int periodSeconds)
{
    std::lock_guard guard(m_mutex);
    // The id belongs to the old timer manager, so it must be cancelled before `m_timers` is
    // replaced.
    if (m_timers != nullptr && m_reportTimer.isValid()) {
        m_timers->deleteTimer(m_reportTimer);
    }
    m_reportTimer = {};
    m_packets = 0;
    m_windowStart = m_clock->now();
    m_period = periodSeconds;
    m_timers = timers;
    scheduleLocked();
}

void SignalQuality::scheduleLocked()
{
    if (m_timers == nullptr || m_period <= 0) {
        return;
    }
    // Counted from the window start and not from now, so a late report does not shift the later
    // ones.
    m_reportTimer =
        m_timers->addTimer(m_windowStart + std::chrono::seconds{m_period}, [this] { notifySignalQuality(); });
}

void SignalQuality::notifySignalQuality()
{
    SignalQualityDelegate* delegate = nullptr;
    float percentage = 0.0F;
    {
        std::lock_guard guard(m_mutex);
        delegate = m_delegate;
        percentage = percentageLocked();
        m_packets = 0;
        m_windowStart += std::chrono::seconds{m_period};
        m_reportTimer = {};
        scheduleLocked();
    }
    // Called after the lock is released, so the delegate may call back into this meter.
    if (delegate != nullptr) {
        delegate->setSignalQuality(percentage);
    }
}

void SignalQuality::subscribeSignalQuality(SignalQualityDelegate* delegate)
{
    std::lock_guard guard(m_mutex);
    m_delegate = delegate;
}

bool SignalQuality::notificationsActive() const
{
    std::lock_guard guard(m_mutex);
    return m_delegate != nullptr && m_timers != nullptr && m_period > 0;
}

} // namespace VXCommDeviceFramework
