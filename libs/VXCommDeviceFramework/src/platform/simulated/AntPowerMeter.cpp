/*
 * Derives two kinds of power page from one pair of power and cadence profiles, sampled at the time
 * since the first page call. Even counts send power and odd ones crank torque; each kind has its
 * own event counter and running sums, which advance only when that page is sent and wrap at their
 * width.
 */
#include "AntPowerMeter.h"

#include <cmath>
#include <numbers>

namespace VXCommDeviceFramework {

AntPowerMeter::AntPowerMeter(int deviceNumber, ValueProfile power, ValueProfile cadence)
    : SimulatedAntDevice(deviceNumber, 0x0B), m_power(std::move(power)), m_cadence(std::move(cadence))
{}

SimulatedAntDevice::Page AntPowerMeter::page(Clock::time_point now, std::uint64_t count)
{
    if (!m_origin) {
        m_origin = now;
    }
    // Returns before any counter moves, so the manufacturer page takes a torque slot without
    // leaving a gap in the sums.
    if (count % 64 == 63) {
        return manufacturerPage(1);
    }
    const auto elapsed = now - *m_origin;
    const double watts = std::max(0.0, m_power.sample(elapsed));
    // The floor of 1 rpm keeps the crank period below from dividing by zero.
    const double rpm = std::max(1.0, m_cadence.sample(elapsed));
    const auto power = static_cast<std::uint16_t>(std::lround(watts));
    const auto cadence = static_cast<std::uint8_t>(std::lround(rpm));
    if (count % 2 == 0) {
        ++m_powerEvents;
        m_accumulatedPower = static_cast<std::uint16_t>(m_accumulatedPower + power);
        return {0x10,
                m_powerEvents,
                0xFF,
                cadence,
                static_cast<std::uint8_t>(m_accumulatedPower & 0xFF),
                static_cast<std::uint8_t>(m_accumulatedPower >> 8),
                static_cast<std::uint8_t>(power & 0xFF),
                static_cast<std::uint8_t>(power >> 8)};
    }
    // One crank revolution: its period and the torque that gives this power at this cadence.
    const double periodSeconds = 60.0 / rpm;
    // Torque is power over angular speed. 200 W at 90 rpm gives a period of 0.667 s and 21.2 Nm,
    // adding 1365 and 679 to the sums.
    const double torque = watts * periodSeconds / (2.0 * std::numbers::pi);
    ++m_torqueEvents;
    m_period = static_cast<std::uint16_t>(m_period + std::lround(periodSeconds * 2048.0));
    m_torque = static_cast<std::uint16_t>(m_torque + std::lround(torque * 32.0));
    return {0x12,
            m_torqueEvents,
            m_torqueEvents,
            cadence,
            static_cast<std::uint8_t>(m_period & 0xFF),
            static_cast<std::uint8_t>(m_period >> 8),
            static_cast<std::uint8_t>(m_torque & 0xFF),
            static_cast<std::uint8_t>(m_torque >> 8)};
}

} // namespace VXCommDeviceFramework
