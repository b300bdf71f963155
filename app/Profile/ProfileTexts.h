#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Domain/LocalizationKey.h"
#include "Foundation/Locale.h"
#include "Foundation/Measurement.h"

/// The profile's value texts, from the figures the screens hold (weight in grams, FTP in watts,
/// maximum heart rate in beats a minute). Texts that are string-table keys come back as keys.
/// Thread contract: pure functions; any thread.
namespace VexloProfile::ProfileTexts {

/// The shortest decimal text that reads back as `value`, always with a fraction: 250 reads
/// "250.0", 185.5 "185.5"; not finite values read "inf", "-inf" or "nan".
std::string decimalText(double value);
/// The value of a tappable row: the data, one space and the unit's symbol ("250.0 W").
std::string fieldText(const std::string& data, const std::string& symbol);
/// The edit row's weight: whole kilograms, or whole pounds when `unit` is not kilograms, cut
/// toward zero (70 500 g reads 70 in kilograms, 155 in pounds).
std::string roundedWeightText(double grams, const Foundation::Unit& unit);
/// The read-only weight: at most two fraction digits cut toward negative infinity in `unit`, then
/// the unit's symbol upper-cased ("72.45 KG").
std::string weightDisplayText(double grams, const Foundation::Unit& unit,
                              const Foundation::Locale& locale = Foundation::Locale::current());
/// The rows that open an editor, with their units: "70 kg" (the weight cut to the chosen unit),
/// "250.0 W", "185.0 PPM".
std::string weightRowText(double grams, const Foundation::Unit& unit);
std::string ftpRowText(double watts);
std::string fcMaxRowText(double beatsPerMinute);
/// The header's name: the first name, one space, then the surname, a missing one read as empty
/// (the space is always there).
std::string fullName(const std::optional<std::string>& firstName, const std::optional<std::string>& surname);
/// The read-only gender: 0 male, anything else female.
VexloDomain::LocalizationKey genderKey(std::int64_t gender);
/// The option key at `index` of the gender list; the empty key outside it.
VexloDomain::LocalizationKey genderOptionKey(std::int64_t gender);
/// The weekly training band's key at `index`; the empty key outside 0 to 4.
VexloDomain::LocalizationKey hoursKey(std::int64_t index);
/// "PPM", the symbol of beats a minute.
inline constexpr const char* beatsPerMinuteSymbol = "PPM";

} // namespace VexloProfile::ProfileTexts
