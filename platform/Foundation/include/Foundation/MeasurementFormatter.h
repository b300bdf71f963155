#pragma once

#include <optional>
#include <string>

#include "Foundation/FoundationExport.h"
#include "Foundation/Locale.h"
#include "Foundation/Measurement.h"

namespace Foundation {

/// How long a unit's name is written.
enum class UnitStyle { shortStyle, mediumStyle, longStyle };

/// The locale's names of units, through ICU ("kg" and "kilograms" in English, "Kilogramm" in
/// German). Thread contract: a value type; any thread.
class FOUNDATION_EXPORT MeasurementFormatter {
public:
    explicit MeasurementFormatter(Locale locale = Locale::current()) : m_locale(std::move(locale)) {}

    /// The locale's label of the unit as it stands beside `value` ("kg", "lb"; "kilograms" and
    /// "kilogram" in the long style); the unit's own symbol when ICU has no name for it.
    std::string unitString(const Unit& unit, UnitStyle style = UnitStyle::mediumStyle, double value = 2) const;
    /// Value and unit as the locale writes them ("70 kg", "70 kilograms"), the value with the
    /// locale's separators and at most `maximumFractionDigits`; none when ICU cannot format it.
    std::optional<std::string> string(const Measurement& measurement, UnitStyle style = UnitStyle::mediumStyle,
                                      int maximumFractionDigits = 2) const;

private:
    Locale m_locale;
};

} // namespace Foundation
