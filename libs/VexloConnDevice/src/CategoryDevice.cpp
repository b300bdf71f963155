/*
 * Turns library category codes and stored raw values into a CategoryDevice and says which readings
 * each category offers. The has... tests look at the category alone; Device combines some of them
 * with live readings.
 */
#include "VexloConnDevice/CategoryDevice.h"

namespace VexloConnDevice {

std::optional<CategoryDevice> CategoryDevice::fromRawValue(std::int32_t rawValue) noexcept
{
    // Takes UNKNOWN as the lowest and TRAINER_DFU_SECURE as the highest enumerator; one added
    // outside that range would be rejected here.
    if (rawValue < UNKNOWN || rawValue > TRAINER_DFU_SECURE) {
        return std::nullopt;
    }
    return CategoryDevice(static_cast<Value>(rawValue));
}

CategoryDevice CategoryDevice::build(std::int32_t deviceId, std::uint32_t category) noexcept
{
    // The watch is known by its device id, so this test comes first and wins over whatever
    // category code came along.
    if (deviceId == kAppleWatchDeviceId) {
        return APPLE_WATCH;
    }
    switch (category) {
    case 1:
        return TRAINER;
    case 2:
        return POWERMETER;
    case 4:
        return SPEED;
    case 8:
        return CADENCE;
    case 16:
        return HR;
    // Both sensors in one: 4 (speed) + 8 (cadence). Other sums, such as 3, end as UNKNOWN.
    case 12:
        return SPEED_CADENCE;
    case 64:
        return TRAINER_DFU_SECURE;
    case 32:
        return TRAINER_DFU_LEGACY;
    default:
        return UNKNOWN;
    }
}

bool CategoryDevice::hasPower() const noexcept
{
    return m_value == TRAINER || m_value == POWERMETER || m_value == TRAINER_DFU_LEGACY ||
           m_value == TRAINER_DFU_SECURE;
}

bool CategoryDevice::hasCadence() const noexcept
{
    return m_value == POWERMETER || m_value == CADENCE || m_value == SPEED_CADENCE;
}

bool CategoryDevice::hasHr() const noexcept
{
    return m_value == HR || m_value == APPLE_WATCH;
}

bool CategoryDevice::hasSpeed() const noexcept
{
    return m_value == SPEED || m_value == SPEED_CADENCE;
}

// Unlike hasCadence, leaves out the power meter.
bool CategoryDevice::cadenceOnly() const noexcept
{
    return m_value == CADENCE || m_value == SPEED_CADENCE;
}

} // namespace VexloConnDevice
