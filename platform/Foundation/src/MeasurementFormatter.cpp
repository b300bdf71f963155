/*
 * Formats measurements, or just their unit names, as localized text through ICU. Both public
 * methods first look the unit up in a table keyed by symbol. A unit found there goes to ICU's
 * number formatter, with a width chosen by the style. A unit without an entry, or a custom one,
 * keeps its own symbol untranslated, and the style then has no effect.
 */
#include "Foundation/MeasurementFormatter.h"

#include <unicode/measunit.h>
#include <unicode/numberformatter.h>

#include "Foundation/NumberFormatter.h"
#include "IcuText.h"

namespace Foundation {

namespace {

// Matches the exact, case-sensitive symbol, so a symbol changed in the unit factories must change
// here too, or the unit loses its translation without any error. "FPS" has no entry and yields
// none.
std::optional<icu::MeasureUnit> icuUnit(const Unit& unit)
{
    struct Entry {
        const char* symbol;
        icu::MeasureUnit (*make)();
    };
    static const Entry entries[] = {
        {"g", &icu::MeasureUnit::getGram},
        {"kg", &icu::MeasureUnit::getKilogram},
        {"lb", &icu::MeasureUnit::getPound},
        {"m", &icu::MeasureUnit::getMeter},
        {"km", &icu::MeasureUnit::getKilometer},
        {"mi", &icu::MeasureUnit::getMile},
        {"m/s", &icu::MeasureUnit::getMeterPerSecond},
        {"km/h", &icu::MeasureUnit::getKilometerPerHour},
        {"mph", &icu::MeasureUnit::getMilePerHour},
        {"W", &icu::MeasureUnit::getWatt},
        {"ms", &icu::MeasureUnit::getMillisecond},
        {"s", &icu::MeasureUnit::getSecond},
        {"min", &icu::MeasureUnit::getMinute},
        {"hr", &icu::MeasureUnit::getHour},
        {"Hz", &icu::MeasureUnit::getHertz},
        {"kCal", &icu::MeasureUnit::getKilocalorie},
        {"kJ", &icu::MeasureUnit::getKilojoule},
    };
    // Tested before the table, since a custom unit may use a symbol such as "m" for something
    // else.
    if (unit.dimension() == UnitDimension::custom) {
        return std::nullopt;
    }
    for (const auto& entry : entries) {
        if (unit.symbol() == entry.symbol) {
            return entry.make();
        }
    }
    return std::nullopt;
}

// The names are a step apart: the short style takes ICU's narrow width, and the medium style takes
// ICU's short one.
UNumberUnitWidth numberUnitWidth(UnitStyle style)
{
    switch (style) {
    case UnitStyle::shortStyle:
        return UNUM_UNIT_WIDTH_NARROW;
    case UnitStyle::mediumStyle:
        return UNUM_UNIT_WIDTH_SHORT;
    case UnitStyle::longStyle:
        return UNUM_UNIT_WIDTH_FULL_NAME;
    }
    return UNUM_UNIT_WIDTH_SHORT;
}

} // namespace

// Formats the value together with its unit, then cuts out the unit part. The value matters because
// the wording can depend on it: in long English style, 1 gives "kilometer" and 5 gives
// "kilometers".
std::string MeasurementFormatter::unitString(const Unit& unit, UnitStyle style, double value) const
{
    const auto measureUnit = icuUnit(unit);
    if (!measureUnit) {
        return unit.symbol();
    }
    UErrorCode status = U_ZERO_ERROR;
    const auto formatted = icu::number::NumberFormatter::withLocale(icu::Locale(m_locale.identifier().c_str()))
                               .unit(*measureUnit)
                               .unitWidth(numberUnitWidth(style))
                               .formatDouble(value, status);
    const icu::UnicodeString text = formatted.toString(status);
    icu::ConstrainedFieldPosition position;
    position.constrainField(UFIELD_CATEGORY_NUMBER, UNUM_MEASURE_UNIT_FIELD);
    // A failure, or a result without a unit field, falls back to the symbol, so the caller sees no
    // error.
    if (U_FAILURE(status) || !formatted.nextPosition(position, status) || U_FAILURE(status)) {
        return unit.symbol();
    }
    // The temporary substring refers to the buffer of text, so it is converted while text is still
    // alive.
    return detail::toUtf8(text.tempSubStringBetween(position.getStart(), position.getLimit()));
}

std::optional<std::string> MeasurementFormatter::string(const Measurement& measurement, UnitStyle style,
                                                        int maximumFractionDigits) const
{
    const auto measureUnit = icuUnit(measurement.unit);
    if (!measureUnit) {
        // Only the number is localized here, giving for example "60 FPS".
        NumberFormatter numbers(m_locale);
        numbers.setNumberStyle(NumberFormatterStyle::decimal);
        numbers.setMaximumFractionDigits(maximumFractionDigits);
        const auto value = numbers.string(measurement.value);
        if (!value) {
            return std::nullopt;
        }
        return *value + " " + measurement.unit.symbol();
    }
    // The precision sets a maximum but no minimum, so trailing zeros fall away: with two digits,
    // 3.10686 shows as 3.11 and 5.0 as 5 in English.
    UErrorCode status = U_ZERO_ERROR;
    const auto formatted = icu::number::NumberFormatter::withLocale(icu::Locale(m_locale.identifier().c_str()))
                               .unit(*measureUnit)
                               .unitWidth(numberUnitWidth(style))
                               .precision(icu::number::Precision::maxFraction(maximumFractionDigits))
                               .formatDouble(measurement.value, status);
    const icu::UnicodeString text = formatted.toString(status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return detail::toUtf8(text);
}

} // namespace Foundation
