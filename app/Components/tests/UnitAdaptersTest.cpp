/*
 * Checks how raw sensor and profile numbers become measurements and then display texts. The makers
 * attach a unit and, speed apart, round to whole figures; MeasurementTexts writes a number for a
 * locale, either cut to two decimals or rounded to a whole. The distance and speed adapters first
 * convert to the locale's system and return the number and the unit as separate strings. Numbers
 * that cannot be written become "--" throughout.
 */
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Components/UnitAdapters.h"

namespace VexloComponents {
namespace {

using Foundation::Locale;
using Foundation::Measurement;
namespace Units = Foundation::Units;

// The British locale gives kilometres, the American one miles, and the German one swaps the
// grouping and decimal marks. The case tables below hold references to these objects, so they must
// outlive each test.
const Locale english("en_GB");
const Locale american("en_US");
const Locale german("de_DE");

// Halves move away from zero on both sides: 72.5 gives 73 and -2.5 gives -3, while 72.49 falls to
// 72. For distance the two arguments are multiplied, so 10 at 0.5 gives 5 metres.
TEST(UnitAdaptersTest, MakersRoundHalvesAwayFromZeroWhereTheFigureIsWhole)
{
    struct Case {
        Measurement made;
        double value;
        Foundation::Unit unit;
    };
    const std::vector<Case> cases{
        {HeartRateAdapter::makeMeasurement(72.5f), 73, Units::framesPerSecond()},
        {HeartRateAdapter::makeMeasurement(72.49f), 72, Units::framesPerSecond()},
        {CadenceAdapter::makeMeasurement(-2.5f), -3, Units::framesPerSecond()},
        {PowerAdapter::makeMeasurement(249.5f), 250, Units::watts()},
        {CaloriesAdapter::makeMeasurement(10.4f), 10, Units::kilocalories()},
        {WeightAdapter::makeMeasurement(70000.5f), 70001, Units::grams()},
        {DistanceAdapter::makeMeasurement(10.0f, 0.5), 5, Units::meters()},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(c.made.value, c.value) << c.unit.symbol();
        EXPECT_EQ(c.made.unit, c.unit);
    }
    // The nearest float to 8.33 is not the nearest double, hence a tolerance and no exact match.
    EXPECT_NEAR(SpeedApdater::makeMeasurement(8.33f).value, 8.33, 1e-6) << "speed is not rounded";
}

// The two texts can differ by a whole unit: 9.999 is cut to "9.99" but rounds to "10". Trailing
// zeros are dropped, so 70 reads "70" and 99.5 keeps a single decimal.
TEST(UnitAdaptersTest, ValueTextsCutToTwoDigitsAndRoundedTextsGroup)
{
    struct Case {
        double value;
        const Locale& locale;
        std::string formatted;
        std::string rounded;
    };
    const std::vector<Case> cases{
        {1234.567, english, "1,234.56", "1,235"},
        {70, english, "70", "70"},
        {12.349, english, "12.34", "12"},
        {9.999, english, "9.99", "10"},
        {99.5, english, "99.5", "100"},
        {1234.567, german, "1.234,56", "1.235"},
        {0, english, "0", "0"},
    };
    for (const auto& c : cases) {
        const Measurement measurement{c.value, Units::kilocalories()};
        EXPECT_EQ(MeasurementTexts::formattedValue(measurement, c.locale), c.formatted) << c.value;
        EXPECT_EQ(MeasurementTexts::formattedRoundedValue(measurement, c.locale), c.rounded) << c.value;
    }
}

TEST(UnitAdaptersTest, ANumberThatCannotBeWrittenReadsAPlaceholder)
{
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        const Measurement measurement{bad, Units::kilocalories()};
        EXPECT_EQ(MeasurementTexts::formattedValue(measurement, english), "--");
        EXPECT_EQ(MeasurementTexts::formattedRoundedValue(measurement, english), "--");
    }
    const auto [value, unit] = DistanceAdapter::format(std::numeric_limits<double>::quiet_NaN(), english);
    EXPECT_EQ(value, "--");
    EXPECT_EQ(unit, "KM") << "the unit is still given";
}

TEST(UnitAdaptersTest, DistanceAndSpeedFollowTheLocalesMeasurementSystem)
{
    struct Case {
        double meters;
        const Locale& locale;
        std::string value;
        std::string unit;
    };
    const std::vector<Case> cases{
        {12345, english, "12.34", "KM"}, {12345, american, "7.67", "MI"}, {0, english, "0", "KM"},
        {0, american, "0", "MI"},        {4544, english, "4.54", "KM"},   {4544, american, "2.82", "MI"},
    };
    for (const auto& c : cases) {
        const auto [value, unit] = DistanceAdapter::format(c.meters, c.locale);
        EXPECT_EQ(value, c.value) << c.meters << " " << c.locale.identifier();
        EXPECT_EQ(unit, c.unit);
    }
    const Measurement inKilometres{4.544, Units::kilometers()};
    // The input's own unit must not decide the output; the locale alone does.
    EXPECT_EQ(DistanceAdapter::localized(inKilometres, american).unit, Units::miles())
        << "a distance passed in kilometres is still shown in miles";

    // 6 m/s is exactly 21.6 km/h, whatever binary noise the conversion leaves.
    const std::vector<double> speeds{5, 7};
    // The list is averaged first, so 5 and 7 give 6 m/s. As the text is cut and not rounded, a
    // result a hair under 21.6 would otherwise read "21.59".
    EXPECT_EQ(SpeedApdater::format(speeds, english), (std::pair<std::string, std::string>{"21.6", "KM/H"}));
    EXPECT_EQ(SpeedApdater::format(speeds, american), (std::pair<std::string, std::string>{"13.42", "MPH"}));
    // An empty list has no average to take and must still read as zero, with its unit.
    EXPECT_EQ(SpeedApdater::format({}, english), (std::pair<std::string, std::string>{"0", "KM/H"}));
}

TEST(UnitAdaptersTest, WeightTexts)
{
    const WeightAdapter weight{{70000, Units::grams()}};
    EXPECT_EQ(weight.displayText(Units::kilograms(), english), "70 KG");
    // Here the requested unit wins over the locale: the British locale still shows pounds when
    // asked, 70 kg being 154.32 lb.
    EXPECT_EQ(weight.displayText(Units::poundsMass(), english), "154.32 LB");
    EXPECT_EQ(WeightAdapter::roundedWeightText(70.9, false), "70") << "cut, not rounded";
    EXPECT_EQ(WeightAdapter::roundedWeightText(70, true), "154");
    // The cut goes toward zero, so -3.5 becomes -3 and not -4.
    EXPECT_EQ(WeightAdapter::roundedWeightText(-3.5, false), "-3");
    // A weight beyond the 64-bit integer range is clamped before it is converted; the text is 2^63
    // - 1024, the largest double below 2^63.
    EXPECT_EQ(WeightAdapter::roundedWeightText(1e300, false), "9223372036854774784");
    EXPECT_EQ(WeightAdapter::roundedWeightText(std::numeric_limits<double>::quiet_NaN(), false), "--");
    EXPECT_EQ(WeightAdapter::unitString(Units::kilograms(), weight.measurement), "kg");
}

TEST(UnitAdaptersTest, OptionKeysKeepTheirOrder)
{
    std::vector<std::string_view> hours;
    for (const auto& key : TrainingHoursAdapter::localizedKeys()) {
        hours.push_back(key.key);
    }
    // Compared as a list because the position matters: an option is looked up by its index, as the
    // gender check below does with 1.
    EXPECT_EQ(hours, (std::vector<std::string_view>{"nothingHours", "less3Hours", "from3to5Hours", "from5To8Hours",
                                                    "moreThat8Hours"}));
    // This localizer hands the key back as the text, so the expected value is the key of the
    // option at index 1.
    EXPECT_EQ(GenderAdapter::localizedOption(1, VexloDomain::keyAsText), "user_main_profile_female_text");
}

} // namespace
} // namespace VexloComponents
