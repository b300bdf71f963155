#include "WorkoutScreen/DebugHud.h"

#include <array>
#include <charconv>
#include <string_view>
#include <system_error>

#include "Components/UnitAdapters.h"

namespace VexloWorkoutScreen::DebugHud {

std::string deviceWattsText(float watts, const Foundation::Locale& locale)
{
    return VexloComponents::MeasurementTexts::formattedRoundedValue(
        VexloComponents::PowerAdapter::makeMeasurement(watts), locale);
}

std::string floatText(float value)
{
    std::array<char, 64> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    std::string text(buffer.data(), error == std::errc{} ? end : buffer.data());
    // A whole number gets its ".0"; exponents, infinities and "nan" stand as they are.
    if (text.find_first_of(".eEn") == std::string::npos) {
        text += ".0";
    }
    return text;
}

std::string ergValueText(float watts)
{
    return floatText(watts) + " watt";
}

std::string basicResistanceText(float percent)
{
    return floatText(percent) + "%";
}

} // namespace VexloWorkoutScreen::DebugHud
