/*
 * Turns a speed and a cadence profile into the notification bytes of a cycling sensor. Each
 * measurement samples both profiles, converts them to revolutions per second, advances the two
 * counters and packs their totals and event times.
 */
#include "SpeedCadenceSensor.h"

#include <algorithm>
#include <utility>

namespace VXCommDeviceFramework {

namespace {

void putU16(std::vector<std::uint8_t>& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xff));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

} // namespace

// A circumference that is zero, negative or NaN falls back to 2.096 m, which keeps the later
// division valid.
SpeedCadenceSensor::SpeedCadenceSensor(Advertisement advertisement, const Information& information, ValueProfile speed,
                                       ValueProfile cadence, double wheelCircumference)
    : VirtualPeripheral(std::move(advertisement)), m_speed(std::move(speed)), m_cadence(std::move(cadence)),
      m_circumference(wheelCircumference > 0 ? wheelCircumference : 2.096)
{
    addService(Service{uuid16(0x1816),
                       {Characteristic{uuid16(0x2a5b), GATT_NOTIFY, {}},
                        Characteristic{uuid16(0x2a5c), GATT_READ, {0x03, 0x00}},
                        Characteristic{uuid16(0x2a5d), GATT_READ, {12}}}}); // rear wheel
    addDeviceInformation(information);
    addBattery(72);
}

void SpeedCadenceSensor::setSpeed(ValueProfile speed)
{
    // The start time is kept, so the new profile is sampled at the elapsed time already reached,
    // not from zero.
    std::lock_guard guard(stateMutex());
    m_speed = std::move(speed);
}

void SpeedCadenceSensor::setCadence(ValueProfile cadence)
{
    std::lock_guard guard(stateMutex());
    m_cadence = std::move(cadence);
}

std::optional<std::vector<std::uint8_t>>
SpeedCadenceSensor::measurement(const std::string& service, const std::string& characteristic, Clock::time_point now)
{
    if (service != uuid16(0x1816) || characteristic != uuid16(0x2a5b)) {
        return std::nullopt;
    }
    // Profile time starts at the first matching measurement, not at construction.
    if (!m_start) {
        m_start = now;
    }
    const auto elapsed = now - *m_start;
    // The rates sampled now are taken as held since the previous measurement.
    m_wheel.advance(now, std::max(0.0, m_speed.sample(elapsed)) / m_circumference);
    // Rpm becomes revolutions per second: 90 gives 1.5. Negative samples count as standstill.
    m_crank.advance(now, std::max(0.0, m_cadence.sample(elapsed)) / 60.0);

    std::vector<std::uint8_t> payload{0x03};
    const std::uint32_t wheel = m_wheel.revolutions();
    for (int shift = 0; shift < 32; shift += 8) {
        payload.push_back(static_cast<std::uint8_t>((wheel >> shift) & 0xff));
    }
    putU16(payload, m_wheel.lastEventTime(1024));
    // The crank total wraps at 16 bits, so 65536 is sent as 0, while the wheel total keeps 32.
    putU16(payload, static_cast<std::uint16_t>(m_crank.revolutions() & 0xffff));
    putU16(payload, m_crank.lastEventTime(1024));
    return payload;
}

} // namespace VXCommDeviceFramework
