#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "VexloConnDevice/VexloConnDeviceExport.h"

namespace VexloConnDevice {

/// A trainer setting the application can name, with its display text as raw value ("User
/// weigth" is spelt as stored). Carries no library code: the manager's configuration operations
/// each name their own. Thread contract: any thread.
class VEXLOCONNDEVICE_EXPORT ConfigType {
public:
    enum Value {
        TARGET_POWER,
        BASIC_RESISTANCE,
        USER_WEIGTH,
        BIKE_WEIGTH,
        SLOPE,
        WHEEL_SIZE,
        GEAR_RATIO,
    };

    constexpr ConfigType(Value value) noexcept : m_value(value) {}

    /// The case whose raw value equals `rawValue` exactly (case-sensitive); otherwise none.
    [[nodiscard]] static std::optional<ConfigType> fromRawValue(std::string_view rawValue) noexcept;

    [[nodiscard]] constexpr Value value() const noexcept { return m_value; }
    /// "Target power", "Basic resistance", "User weigth", "Bike weigth", "Slope", "Wheel size",
    /// "Gear ratio".
    [[nodiscard]] std::string_view rawValue() const noexcept;

    friend constexpr bool operator==(ConfigType, ConfigType) noexcept = default;

private:
    Value m_value;
};

} // namespace VexloConnDevice

template <>
struct VEXLOCONNDEVICE_EXPORT std::hash<VexloConnDevice::ConfigType> {
    std::size_t operator()(VexloConnDevice::ConfigType type) const noexcept
    {
        return std::hash<int>{}(static_cast<int>(type.value()));
    }
};
