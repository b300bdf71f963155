/*
 * Adds up a turning rate over time into a fractional revolution count, and works out when the last
 * whole revolution ended.
 */
#include "RevolutionCounter.h"

#include <chrono>
#include <cmath>

namespace VXCommDeviceFramework {

void RevolutionCounter::advance(Clock::time_point now, double perSecond)
{
    if (!m_origin) {
        m_origin = now;
        m_last = now;
        return;
    }
    // A repeated or earlier time changes nothing, so the count never runs backwards.
    if (now <= m_last) {
        return;
    }
    const double elapsed = std::chrono::duration<double>(now - m_last).count();
    m_last = now;
    if (!(perSecond > 0)) {
        return; // standing still: no new event
    }
    const double before = std::floor(m_revolutions);
    m_revolutions += perSecond * elapsed;
    const double after = std::floor(m_revolutions);
    if (after > before) {
        // The last whole revolution happened as long ago as the fraction past it took to turn.
        const double sinceOrigin = std::chrono::duration<double>(now - *m_origin).count();
        // At 1.5 revolutions per second, 1 s after the origin, the count is 1.5: the half turn
        // took 0.333 s, so the event lies at 0.667 s.
        m_lastEvent = sinceOrigin - (m_revolutions - after) / perSecond;
    }
}

std::uint32_t RevolutionCounter::revolutions() const
{
    return static_cast<std::uint32_t>(std::fmod(std::floor(m_revolutions), 4294967296.0));
}

std::uint16_t RevolutionCounter::lastEventTime(int unitsPerSecond) const
{
    const double units = std::round(m_lastEvent * unitsPerSecond);
    // In 1/1024 s units the value wraps every 64 s; 0.667 s gives 683.
    return static_cast<std::uint16_t>(static_cast<std::uint64_t>(units) & 0xffffU);
}

} // namespace VXCommDeviceFramework
