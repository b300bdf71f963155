#include "HeartRateStrap.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace VXCommDeviceFramework {

namespace {
constexpr std::uint8_t kContactDetected = 0x06; // sensor contact supported and detected
constexpr std::uint8_t kWideValue = 0x01;
constexpr std::uint8_t kRrInterval = 0x10;
} // namespace

HeartRateStrap::HeartRateStrap(Advertisement advertisement, const Information& information, ValueProfile heartRate)
    : VirtualPeripheral(std::move(advertisement)), m_heartRate(std::move(heartRate))
{
    addService(
        Service{uuid16(0x180d),
                {Characteristic{uuid16(0x2a37), GATT_NOTIFY, {}}, Characteristic{uuid16(0x2a38), GATT_READ, {1}}}});
    addDeviceInformation(information);
    addBattery(85);
}

void HeartRateStrap::setHeartRate(ValueProfile heartRate)
{
    std::lock_guard guard(stateMutex());
    m_heartRate = std::move(heartRate);
}

void HeartRateStrap::setWideFormat(bool wide)
{
    std::lock_guard guard(stateMutex());
    m_wide = wide;
}

std::optional<std::vector<std::uint8_t>>
HeartRateStrap::measurement(const std::string& service, const std::string& characteristic, Clock::time_point now)
{
    if (service != uuid16(0x180d) || characteristic != uuid16(0x2a37)) {
        return std::nullopt;
    }
    if (!m_start) {
        m_start = now;
    }
    const double bpm = std::clamp(std::round(m_heartRate.sample(now - *m_start)), 0.0, 65535.0);
    const auto value = static_cast<std::uint16_t>(bpm);
    const bool wide = m_wide || value > 255;
    std::vector<std::uint8_t> payload{
        static_cast<std::uint8_t>(kContactDetected | (wide ? kWideValue : 0) | (value > 0 ? kRrInterval : 0))};
    payload.push_back(static_cast<std::uint8_t>(value & 0xff));
    if (wide) {
        payload.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    if (value > 0) {
        // One beat-to-beat interval at this rate, in 1/1024 s.
        const auto rr = static_cast<std::uint16_t>(std::min(65535.0, std::round(60.0 * 1024.0 / value)));
        payload.push_back(static_cast<std::uint8_t>(rr & 0xff));
        payload.push_back(static_cast<std::uint8_t>(rr >> 8));
    }
    return payload;
}

} // namespace VXCommDeviceFramework
