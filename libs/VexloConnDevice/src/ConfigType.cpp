/*
 * Maps each trainer setting to its text and back through one table, so both directions agree.
 */
#include "VexloConnDevice/ConfigType.h"

#include <array>
#include <utility>

namespace VexloConnDevice {

namespace {

// The texts are keys matched exactly, including the spelling "weigth"; correcting one would make
// fromRawValue reject text written earlier. The array size must grow with each added setting.
constexpr std::array<std::pair<ConfigType::Value, std::string_view>, 7> kRawValues{{
    {ConfigType::TARGET_POWER, "Target power"},
    {ConfigType::BASIC_RESISTANCE, "Basic resistance"},
    {ConfigType::USER_WEIGTH, "User weigth"},
    {ConfigType::BIKE_WEIGTH, "Bike weigth"},
    {ConfigType::SLOPE, "Slope"},
    {ConfigType::WHEEL_SIZE, "Wheel size"},
    {ConfigType::GEAR_RATIO, "Gear ratio"},
}};

} // namespace

std::optional<ConfigType> ConfigType::fromRawValue(std::string_view rawValue) noexcept
{
    for (const auto& [value, text] : kRawValues) {
        if (text == rawValue) {
            return ConfigType(value);
        }
    }
    return std::nullopt;
}

std::string_view ConfigType::rawValue() const noexcept
{
    for (const auto& [value, text] : kRawValues) {
        if (value == m_value) {
            return text;
        }
    }
    // Reached only for a value without a table row.
    return {};
}

} // namespace VexloConnDevice
