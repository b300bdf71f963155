/*
 * Computes crank and wheel events afresh from the time since the first page call, so no counters
 * are kept and a late or skipped message loses no revolutions.
 */
#include "AntSpeedCadenceSensor.h"

#include <chrono>
#include <cmath>

namespace VXCommDeviceFramework {

// Speed and cadence are divisors here and must be above zero.
AntSpeedCadenceSensor::AntSpeedCadenceSensor(int deviceNumber, double speed, double cadence, double circumference)
    : SimulatedAntDevice(deviceNumber, 0x79), m_wheelPeriod(circumference / speed), m_crankPeriod(60.0 / cadence)
{}

SimulatedAntDevice::Page AntSpeedCadenceSensor::page(Clock::time_point now, std::uint64_t)
{
    if (!m_origin) {
        m_origin = now;
    }
    const double seconds = std::chrono::duration<double>(now - *m_origin).count();
    const auto events = [seconds](double period) {
        // Only finished revolutions count, and the time is that of the last one: at 90 rpm, 5 s
        // give 7 revolutions, the last at 4.667 s, sent as 4779.
        const auto revolutions = static_cast<std::uint32_t>(std::floor(seconds / period));
        const auto time = static_cast<std::uint32_t>(std::lround(revolutions * period * 1024.0));
        return std::array<std::uint8_t, 4>{
            static_cast<std::uint8_t>(time & 0xFF), static_cast<std::uint8_t>((time >> 8) & 0xFF),
            static_cast<std::uint8_t>(revolutions & 0xFF), static_cast<std::uint8_t>((revolutions >> 8) & 0xFF)};
    };
    const auto crank = events(m_crankPeriod);
    const auto wheel = events(m_wheelPeriod);
    return {crank[0], crank[1], crank[2], crank[3], wheel[0], wheel[1], wheel[2], wheel[3]};
}

} // namespace VXCommDeviceFramework
