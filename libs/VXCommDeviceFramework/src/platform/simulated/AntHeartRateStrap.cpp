/*
 * Produces heart-rate pages by replaying the beats due up to the moment of each message. The first
 * page call fixes the time origin; the last beat's time and the beat count persist between calls,
 * so several messages can carry the same beat.
 */
#include "AntHeartRateStrap.h"

#include <chrono>
#include <cmath>

namespace VXCommDeviceFramework {

AntHeartRateStrap::AntHeartRateStrap(int deviceNumber, ValueProfile heartRate)
    : SimulatedAntDevice(deviceNumber, 0x78), m_heartRate(std::move(heartRate))
{}

SimulatedAntDevice::Page AntHeartRateStrap::page(Clock::time_point now, std::uint64_t count)
{
    if (!m_origin) {
        m_origin = now;
    }
    const auto elapsed = now - *m_origin;
    const double seconds = std::chrono::duration<double>(elapsed).count();
    // The floor of 30 bpm keeps the beat interval at 2 s or less and rules out a division by zero.
    const double bpm = std::max(30.0, m_heartRate.sample(elapsed));
    const double previous = m_lastBeat;
    // Catches up on every beat since the last message: at a steady 60 bpm, a call 2.5 s after the
    // origin leaves the count at 2.
    while (m_lastBeat + 60.0 / bpm <= seconds) {
        m_lastBeat += 60.0 / bpm;
        ++m_beats;
    }
    // Units of 1/1024 s in 16 bits wrap every 64 s: a beat at 65 s is sent as 1024.
    const auto beatTime = static_cast<std::uint16_t>(std::lround(m_lastBeat * 1024.0) & 0xFFFF);
    const auto previousTime = static_cast<std::uint16_t>(std::lround(previous * 1024.0) & 0xFFFF);
    // The top bit of the page number flips every four messages: clear for counts 0 to 3, set for 4
    // to 7.
    const auto toggle = static_cast<std::uint8_t>(((count / 4) % 2) << 7);
    const auto rate = static_cast<std::uint8_t>(std::lround(bpm));
    if (count % 64 == 63) {
        return {static_cast<std::uint8_t>(0x02 | toggle),
                static_cast<std::uint8_t>(kManufacturer),
                0x34,
                0x12,
                static_cast<std::uint8_t>(beatTime & 0xFF),
                static_cast<std::uint8_t>(beatTime >> 8),
                static_cast<std::uint8_t>(m_beats),
                rate};
    }
    return {static_cast<std::uint8_t>(0x04 | toggle),
            0xFF,
            static_cast<std::uint8_t>(previousTime & 0xFF),
            static_cast<std::uint8_t>(previousTime >> 8),
            static_cast<std::uint8_t>(beatTime & 0xFF),
            static_cast<std::uint8_t>(beatTime >> 8),
            static_cast<std::uint8_t>(m_beats),
            rate};
}

} // namespace VXCommDeviceFramework
