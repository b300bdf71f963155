/*
 * Checks what a locale identifier yields (codes, measurement system, language names) and how
 * measurements are converted and written. Conversion is independent of locale and works between
 * units of one dimension; the formatter then adds the locale's number format and unit names.
 * Lookups that find nothing return nullopt, whereas a conversion that cannot be done returns its
 * input unchanged.
 */
#include <gtest/gtest.h>

#include "Foundation/Locale.h"
#include "Foundation/Measurement.h"
#include "Foundation/MeasurementFormatter.h"

namespace Foundation {
namespace {

TEST(LocaleTest, CodesAndMeasurementSystem)
{
    struct Case {
        const char* identifier;
        std::optional<std::string> language;
        std::optional<std::string> region;
        bool metric;
    };
    // A missing region is nullopt, not an empty string, and counts as metric: "es" has no region
    // and is metric, while en_US is not.
    const Case cases[] = {
        {"en_US", "en", "US", false},
        {"de_AT", "de", "AT", true},
        {"en_GB", "en", "GB", true},
        {"es", "es", std::nullopt, true},
        {"", std::nullopt, std::nullopt, true},
    };
    for (const auto& c : cases) {
        const Locale locale(c.identifier);
        EXPECT_EQ(locale.languageCode(), c.language) << c.identifier;
        EXPECT_EQ(locale.regionCode(), c.region) << c.identifier;
        EXPECT_EQ(locale.usesMetricSystem(), c.metric) << c.identifier;
    }
}

TEST(LocaleTest, LanguageNamesInTheLocalesLanguage)
{
    struct Case {
        const char* locale;
        const char* code;
        std::optional<std::string> name;
    };
    // Codes match in either case, and the name is in the locale's own language and spelling, hence
    // the lower-case Spanish word. A code without a name, such as "zz", gives nullopt rather than
    // the code itself.
    const Case cases[] = {
        {"en_US", "ES", "Spanish"},  {"en_US", "es", "Spanish"},       {"en_US", "EN", "English"},
        {"de_DE", "ES", "Spanisch"}, {"es_ES", "EN", "ingl\xC3\xA9s"}, {"en_US", "zz", std::nullopt},
        {"en_US", "", std::nullopt}, {"en_US", "e1", std::nullopt},    {"en_US", "x", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Locale(c.locale).localizedLanguageName(c.code), c.name) << c.locale << " " << c.code;
    }
}

TEST(LocaleTest, MeasurementsConvertExactly)
{
    struct Case {
        Measurement from;
        Unit to;
        double expected;
    };
    const Case cases[] = {
        {{70000, Units::grams()}, Units::kilograms(), 70},
        {{70, Units::kilograms()}, Units::poundsMass(), 154.32358352941432},
        {{1, Units::miles()}, Units::kilometers(), 1.609344},
        {{10, Units::metersPerSecond()}, Units::kilometersPerHour(), 36},
        {{36, Units::kilometersPerHour()}, Units::milesPerHour(), 22.369362920544024},
        {{90000, Units::milliseconds()}, Units::seconds(), 90},
        {{1, Units::kilocalories()}, Units::kilojoules(), 4.184},
    };
    for (const auto& c : cases) {
        const Measurement converted = c.from.converted(c.to);
        // The unit is checked as well as the value, because a refused conversion keeps the old
        // unit instead of reporting an error.
        EXPECT_EQ(converted.unit, c.to);
        // The tolerance absorbs floating-point error in the factors: 36 km/h is 10 m/s, or about
        // 22.3694 mph.
        EXPECT_NEAR(converted.value, c.expected, 1e-9) << c.from.unit.symbol() << " -> " << c.to.symbol();
    }
    // Different dimensions and custom units do not convert.
    const Measurement watts{200, Units::watts()};
    // Watts and kilograms share no dimension, so the result equals the input, value and unit
    // alike. A caller that needs to know whether conversion happened must compare units.
    EXPECT_EQ(watts.converted(Units::kilograms()), watts);
    const Measurement beats{150, Unit("PPM")};
    EXPECT_EQ(beats.converted(Units::hertz()), beats);
    EXPECT_EQ(Units::poundsMass().symbol(), "lb");
    EXPECT_EQ(Units::kilometersPerHour().symbol(), "km/h");
}

TEST(LocaleTest, UnitNamesAndMeasurementTextFollowTheLocale)
{
    const MeasurementFormatter english(Locale("en_US"));
    const MeasurementFormatter german(Locale("de_DE"));
    EXPECT_EQ(english.unitString(Units::kilograms()), "kg");
    EXPECT_EQ(english.unitString(Units::kilograms(), UnitStyle::longStyle), "kilograms");
    EXPECT_EQ(english.unitString(Units::poundsMass()), "lb");
    // A custom unit has no localized name, so its own symbol is used.
    EXPECT_EQ(english.unitString(Unit("PPM")), "PPM");
    EXPECT_EQ(english.string({70.5, Units::kilograms()}), "70.5 kg");
    // Both parts follow the locale: the decimal comma in the number and the German unit name.
    // Without a style argument the short symbol is used, as in the line above.
    EXPECT_EQ(german.string({70.5, Units::kilograms()}, UnitStyle::longStyle), "70,5 Kilogramm");
    EXPECT_EQ(english.string({150, Unit("PPM")}), "150 PPM");
}

} // namespace
} // namespace Foundation
