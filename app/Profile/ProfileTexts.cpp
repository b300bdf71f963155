/*
 * Turns profile figures into the strings and string-table keys that rows show. Weights arrive in
 * grams and are converted here or in the weight adapter, and the row functions join number and
 * unit symbol through fieldText. Lookups by index share one bounds-checked template.
 */
#include "Profile/ProfileTexts.h"

#include <array>
#include <charconv>
#include <cmath>

#include "Components/UnitAdapters.h"

namespace VexloProfile::ProfileTexts {

std::string decimalText(double value)
{
    // Values that are not finite leave before the suffix step below, which would otherwise turn
    // "inf" into "inf.0".
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value > 0 ? "inf" : "-inf";
    }
    std::array<char, 64> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    std::string text(buffer.data(), error == std::errc() ? end : buffer.data());
    // Shortest output drops the fraction of a whole number, so 250 comes out as "250" and gains
    // ".0". Text with an exponent, such as "1e+20", is already marked as floating point and stays
    // as it is.
    if (text.find_first_of(".e") == std::string::npos) {
        text += ".0";
    }
    return text;
}

std::string fieldText(const std::string& data, const std::string& symbol)
{
    return data + " " + symbol;
}

std::string roundedWeightText(double grams, const Foundation::Unit& unit)
{
    // The adapter takes kilograms plus a flag for pounds, so 70 500 g goes in as 70.5 whichever
    // unit is shown.
    const auto kilograms =
        Foundation::Measurement{grams, Foundation::Units::grams()}.converted(Foundation::Units::kilograms()).value;
    return VexloComponents::WeightAdapter::roundedWeightText(kilograms, unit != Foundation::Units::kilograms());
}

std::string weightDisplayText(double grams, const Foundation::Unit& unit, const Foundation::Locale& locale)
{
    return VexloComponents::WeightAdapter{Foundation::Measurement{grams, Foundation::Units::grams()}}.displayText(
        unit, locale);
}

std::string weightRowText(double grams, const Foundation::Unit& unit)
{
    return fieldText(roundedWeightText(grams, unit), unit.symbol());
}

std::string ftpRowText(double watts)
{
    return fieldText(decimalText(watts), Foundation::Units::watts().symbol());
}

std::string fcMaxRowText(double beatsPerMinute)
{
    return fieldText(decimalText(beatsPerMinute), beatsPerMinuteSymbol);
}

std::string fullName(const std::optional<std::string>& firstName, const std::optional<std::string>& surname)
{
    return firstName.value_or("") + " " + surname.value_or("");
}

VexloDomain::LocalizationKey genderKey(std::int64_t gender)
{
    // Unlike genderOptionKey, this has no empty result: -1 gives the female key here and the empty
    // key there.
    return gender == 0 ? VexloDomain::LocalizationKey{"user_main_profile_male_text"}
                       : VexloDomain::LocalizationKey{"user_main_profile_female_text"};
}

namespace {

template <class Options>
VexloDomain::LocalizationKey optionKey(std::int64_t index)
{
    const auto& options = Options::options();
    // The sign is tested before the cast, so only non-negative values meet the unsigned size; an
    // index equal to the size is already outside.
    if (index < 0 || static_cast<std::size_t>(index) >= options.size()) {
        return VexloDomain::LocalizationKey{std::string_view()}; // the empty key: nothing chosen
    }
    return options[static_cast<std::size_t>(index)];
}

} // namespace

VexloDomain::LocalizationKey genderOptionKey(std::int64_t gender)
{
    return optionKey<VexloComponents::GenderAdapter>(gender);
}

VexloDomain::LocalizationKey hoursKey(std::int64_t index)
{
    return optionKey<VexloComponents::TrainingHoursAdapter>(index);
}

} // namespace VexloProfile::ProfileTexts
