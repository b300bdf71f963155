#pragma once

#include <cstdint>
#include <optional>

#include <VXCommDeviceFramework/Clock.h>

namespace VXCommDeviceFramework {

/// Cumulative revolutions of a simulated wheel or crank and the time of the last whole
/// revolution, as speed and cadence sensors report them.
/// Thread contract: not shared; its peripheral guards it.
class RevolutionCounter {
public:
    /// Moves to `now`, turning at `perSecond` revolutions per second since the previous call.
    /// The first call only sets the origin of the event times.
    void advance(Clock::time_point now, double perSecond);
    /// Whole revolutions so far.
    [[nodiscard]] std::uint32_t revolutions() const;
    /// Seconds from the origin to the last whole revolution (0 before the first).
    [[nodiscard]] double lastEventSeconds() const { return m_lastEvent; }
    /// The last event time in 1/`unitsPerSecond` s, wrapped to 16 bits as sent on the wire.
    [[nodiscard]] std::uint16_t lastEventTime(int unitsPerSecond) const;

private:
    std::optional<Clock::time_point> m_origin;
    Clock::time_point m_last{};
    double m_revolutions = 0;
    double m_lastEvent = 0;
};

} // namespace VXCommDeviceFramework
