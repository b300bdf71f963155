#include "Components/UnitAdapters.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "Domain/NumberFormatting.h"
#include "Foundation/NumberFormatter.h"

namespace VexloComponents {
namespace {

constexpr const char* placeholder = "--";

double roundedWhole(float value)
{
    return static_cast<double>(std::round(value));
}

std::string upperCased(std::string text)
{
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

/// ICU writes infinities and NaN as symbols; the screens show those as the placeholder too.
std::string textOr(const Foundation::NumberFormatter& formatter, double value)
{
    if (!std::isfinite(value)) {
        return placeholder;
    }
    return formatter.string(value).value_or(placeholder);
}

/// Unit conversions leave binary noise (6 m/s is 21.599999999999998 km/h); a text that cuts
/// toward negative infinity would show 21.59, so values that lie a hair below a hundredth are
/// taken at that hundredth before the cut.
double snappedToHundredths(double value)
{
    const double hundredths = std::round(value * 100.0) / 100.0;
    return std::abs(value - hundredths) <= 1e-9 * std::max(1.0, std::abs(value)) ? hundredths : value;
}

Foundation::Unit localDistanceUnit(const Foundation::Locale& locale)
{
    return locale.usesMetricSystem() ? Foundation::Units::kilometers() : Foundation::Units::miles();
}

} // namespace

namespace MeasurementTexts {

std::string formattedValue(const Foundation::Measurement& measurement, const Foundation::Locale& locale)
{
    auto formatter = VexloDomain::NumberFormatting::decimalTwoDigits(locale);
    formatter.setNumberStyle(Foundation::NumberFormatterStyle::decimal);
    return textOr(formatter, snappedToHundredths(measurement.value));
}

std::string formattedRoundedValue(const Foundation::Measurement& measurement, const Foundation::Locale& locale)
{
    Foundation::NumberFormatter formatter(locale);
    formatter.setNumberStyle(Foundation::NumberFormatterStyle::decimal);
    formatter.setMaximumFractionDigits(0);
    formatter.setRoundingMode(Foundation::NumberRoundingMode::halfUp);
    return textOr(formatter, measurement.value);
}

std::string formattedValueWithSymbol(const Foundation::Measurement& measurement, const Foundation::Locale& locale)
{
    return formattedValue(measurement, locale) + " " + upperCased(measurement.unit.symbol());
}

double inSeconds(const Foundation::Measurement& duration)
{
    return duration.converted(Foundation::Units::seconds()).value;
}

} // namespace MeasurementTexts

Foundation::Measurement PowerAdapter::makeMeasurement(float watts)
{
    return {roundedWhole(watts), Foundation::Units::watts()};
}

Foundation::Measurement CadenceAdapter::makeMeasurement(float rpm)
{
    return {roundedWhole(rpm), Foundation::Units::framesPerSecond()};
}

Foundation::Measurement HeartRateAdapter::makeMeasurement(float bpm)
{
    return {roundedWhole(bpm), Foundation::Units::framesPerSecond()};
}

Foundation::Measurement CaloriesAdapter::makeMeasurement(float kilocalories)
{
    return {roundedWhole(kilocalories), Foundation::Units::kilocalories()};
}

Foundation::Measurement SpeedApdater::makeMeasurement(float metersPerSecond)
{
    return {static_cast<double>(metersPerSecond), Foundation::Units::metersPerSecond()};
}

std::pair<std::string, std::string> SpeedApdater::format(std::span<const double> speeds,
                                                         const Foundation::Locale& locale)
{
    float sum = 0;
    for (double speed : speeds) {
        sum += static_cast<float>(speed);
    }
    const float average = speeds.empty() ? 0.0f : sum / static_cast<float>(speeds.size());
    const auto unit =
        locale.usesMetricSystem() ? Foundation::Units::kilometersPerHour() : Foundation::Units::milesPerHour();
    const auto converted =
        Foundation::Measurement{static_cast<double>(average), Foundation::Units::metersPerSecond()}.converted(unit);
    return {textOr(VexloDomain::NumberFormatting::decimalTwoDigits(locale), snappedToHundredths(converted.value)),
            upperCased(converted.unit.symbol())};
}

Foundation::Measurement DistanceAdapter::makeMeasurement(float metersPerSecond, double seconds)
{
    return {static_cast<double>(metersPerSecond) * seconds, Foundation::Units::meters()};
}

Foundation::Measurement DistanceAdapter::localized(const Foundation::Measurement& length,
                                                   const Foundation::Locale& locale)
{
    return length.converted(localDistanceUnit(locale));
}

std::pair<std::string, std::string> DistanceAdapter::format(double meters, const Foundation::Locale& locale)
{
    const auto converted = localized({meters, Foundation::Units::meters()}, locale);
    return {textOr(VexloDomain::NumberFormatting::decimalTwoDigits(locale), snappedToHundredths(converted.value)),
            upperCased(converted.unit.symbol())};
}

Foundation::Measurement WeightAdapter::makeMeasurement(float grams)
{
    return {roundedWhole(grams), Foundation::Units::grams()};
}

std::string WeightAdapter::displayText(const Foundation::Unit& unit, const Foundation::Locale& locale) const
{
    return MeasurementTexts::formattedValueWithSymbol(measurement.converted(unit), locale);
}

std::string WeightAdapter::roundedWeightText(double kilograms, bool imperial)
{
    Foundation::Measurement weight{kilograms, Foundation::Units::kilograms()};
    if (imperial) {
        weight = weight.converted(Foundation::Units::poundsMass());
    }
    if (std::isnan(weight.value)) {
        return placeholder;
    }
    // Clamped into 64 bits before the cut, so no value is out of the integer's range.
    constexpr double lowest = static_cast<double>(std::numeric_limits<std::int64_t>::min());
    constexpr double highest = 9223372036854774784.0; // the largest double below 2^63
    const double clamped = std::clamp(std::trunc(weight.value), lowest, highest);
    return std::to_string(static_cast<std::int64_t>(clamped));
}

std::string WeightAdapter::unitString(const Foundation::Unit& unit, const Foundation::Measurement& /*weight*/)
{
    // Short labels do not change with the amount in English ("kg", "lb").
    return unit.symbol();
}

const std::vector<VexloDomain::LocalizationKey>& TrainingHoursAdapter::options()
{
    static const std::vector<VexloDomain::LocalizationKey> keys{
        {"nothingHours"}, {"less3Hours"}, {"from3to5Hours"}, {"from5To8Hours"}, {"moreThat8Hours"}};
    return keys;
}

const std::vector<VexloDomain::LocalizationKey>& GenderAdapter::options()
{
    static const std::vector<VexloDomain::LocalizationKey> keys{{"user_main_profile_male_text"},
                                                                {"user_main_profile_female_text"}};
    return keys;
}

} // namespace VexloComponents
