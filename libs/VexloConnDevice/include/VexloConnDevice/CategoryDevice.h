#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "VexloConnDevice/VexloConnDeviceExport.h"
#include <VXCommDeviceFramework/DeviceHandle.h>

namespace VexloConnDevice {

/// Library handle of the watch heart-rate source. The library never gives it to a device of its
/// own, so the watch and a library device can never be confused.
inline constexpr std::int32_t kAppleWatchDeviceId = VXCommDeviceFramework::kReservedWatchHandle;
static_assert(kAppleWatchDeviceId == 8888);

/// The kind of a device and which values it gives. A value type; compares by its raw value.
/// Thread contract: any thread.
class VEXLOCONNDEVICE_EXPORT CategoryDevice {
public:
    enum Value : std::int32_t {
        UNKNOWN = -1,
        TRAINER = 0,
        POWERMETER = 1,
        SPEED = 2,
        CADENCE = 3,
        HR = 4,
        APPLE_WATCH = 5,
        SPEED_CADENCE = 6,
        TRAINER_DFU_LEGACY = 7,
        TRAINER_DFU_SECURE = 8,
    };

    constexpr CategoryDevice(Value value = UNKNOWN) noexcept : m_value(value) {}

    /// -1 to 8 give a case; anything else none.
    [[nodiscard]] static std::optional<CategoryDevice> fromRawValue(std::int32_t rawValue) noexcept;

    /// The category of a device the library reports: the watch handle gives APPLE_WATCH whatever
    /// the code; otherwise the library's category code (1, 2, 4, 8, 16, 12, 64, 32) by exact
    /// equality; any other code (other bit combinations too) gives UNKNOWN.
    [[nodiscard]] static CategoryDevice build(std::int32_t deviceId, std::uint32_t category) noexcept;

    [[nodiscard]] constexpr Value value() const noexcept { return m_value; }
    [[nodiscard]] constexpr std::int32_t rawValue() const noexcept { return m_value; }

    /// TRAINER, POWERMETER and both firmware-update trainers.
    [[nodiscard]] bool hasPower() const noexcept;
    /// POWERMETER, CADENCE, SPEED_CADENCE.
    [[nodiscard]] bool hasCadence() const noexcept;
    /// HR, APPLE_WATCH.
    [[nodiscard]] bool hasHr() const noexcept;
    /// SPEED, SPEED_CADENCE.
    [[nodiscard]] bool hasSpeed() const noexcept;
    /// A dedicated cadence sensor: CADENCE, SPEED_CADENCE.
    [[nodiscard]] bool cadenceOnly() const noexcept;

    friend constexpr bool operator==(CategoryDevice, CategoryDevice) noexcept = default;

private:
    Value m_value;
};

} // namespace VexloConnDevice

template <>
struct VEXLOCONNDEVICE_EXPORT std::hash<VexloConnDevice::CategoryDevice> {
    std::size_t operator()(VexloConnDevice::CategoryDevice category) const noexcept
    {
        return std::hash<std::int32_t>{}(category.rawValue());
    }
};
