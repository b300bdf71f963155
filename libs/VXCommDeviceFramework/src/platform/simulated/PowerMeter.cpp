/*
 * Builds the GATT services of a power meter and encodes each power notification from two value
 * profiles. The profiles are sampled at the time since the first measurement, and the cadence
 * drives a RevolutionCounter whose count and event time follow the power. The setters swap a
 * profile under the peripheral's mutex; the start time and the counter carry on.
 */
#include "PowerMeter.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace VXCommDeviceFramework {

namespace {

constexpr std::uint16_t kCrankDataPresent = 0x0020;
constexpr std::uint32_t kCrankDataSupported = 0x00000008;

void putU16(std::vector<std::uint8_t>& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xff));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

} // namespace

PowerMeter::PowerMeter(Advertisement advertisement, const Information& information, ValueProfile power,
                       ValueProfile cadence, bool crankData)
    : VirtualPeripheral(std::move(advertisement)), m_power(std::move(power)), m_cadence(std::move(cadence)),
      m_crankData(crankData)
{
    // Only the low byte of this value goes into the characteristic below, which is enough for
    // 0x08.
    const std::uint32_t features = crankData ? kCrankDataSupported : 0;
    addService(Service{
        uuid16(0x1818),
        {Characteristic{uuid16(0x2a63), GATT_NOTIFY, {}},
         Characteristic{uuid16(0x2a65), GATT_READ, {static_cast<std::uint8_t>(features & 0xff), 0x00, 0x00, 0x00}},
         Characteristic{uuid16(0x2a5d), GATT_READ, {5}}}}); // left crank
    addDeviceInformation(information);
    addBattery(64);
}

void PowerMeter::setPower(ValueProfile power)
{
    std::lock_guard guard(stateMutex());
    m_power = std::move(power);
}

void PowerMeter::setCadence(ValueProfile cadence)
{
    std::lock_guard guard(stateMutex());
    m_cadence = std::move(cadence);
}

std::optional<std::vector<std::uint8_t>>
PowerMeter::measurement(const std::string& service, const std::string& characteristic, Clock::time_point now)
{
    if (service != uuid16(0x1818) || characteristic != uuid16(0x2a63)) {
        return std::nullopt;
    }
    // The first measurement sets time zero. A profile set later is still sampled from that moment,
    // not from its own start.
    if (!m_start) {
        m_start = now;
    }
    const auto elapsed = now - *m_start;
    // The clamp has to come before the cast, as converting a double outside the int16 range is
    // undefined.
    const double watts = std::clamp(std::round(m_power.sample(elapsed)), -32768.0, 32767.0);
    const auto power = static_cast<std::int16_t>(watts);

    std::vector<std::uint8_t> payload;
    putU16(payload, m_crankData ? kCrankDataPresent : 0);
    // Negative power keeps its two's complement bits: -5 W becomes 0xFFFB, sent as FB FF.
    putU16(payload, static_cast<std::uint16_t>(power));
    if (m_crankData) {
        // From rpm to revolutions per second: 90 rpm gives 1.5. A negative cadence counts as
        // standing still.
        m_crank.advance(now, std::max(0.0, m_cadence.sample(elapsed)) / 60.0);
        putU16(payload, static_cast<std::uint16_t>(m_crank.revolutions() & 0xffff));
        putU16(payload, m_crank.lastEventTime(1024));
    }
    return payload;
}

} // namespace VXCommDeviceFramework
