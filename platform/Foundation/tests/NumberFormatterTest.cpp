/*
 * Checks how numbers become text: rounding modes, digit limits, grouping, padding and the defaults
 * that a style brings. Each formatter starts from a locale and is then configured through setters.
 * The rule running through the tests is that an explicit setting outlives a later change of style,
 * while values never set follow the current style. Expected texts therefore depend on which
 * setters were called, and several tests set the style last to prove it.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "Foundation/NumberFormatter.h"

namespace Foundation {
namespace {

// Tables below store pointers to these two locales, so they must outlive the tests that use them.
const Locale english("en_US");
const Locale german("de_DE");

TEST(NumberFormatterTest, RoundingModesAtTheLastShownDigit)
{
    struct Case {
        NumberRoundingMode mode;
        double value;
        const char* expected;
    };
    using M = NumberRoundingMode;
    // Negative values tell the modes apart: ceiling and floor follow the number line (-2.5 gives
    // -2 and -3), while down and up go toward and away from zero. The half modes differ only on
    // exact ties, so 2.51 gives 3 even with halfDown. halfEven picks the even neighbour: 2.5 gives
    // 2 and 3.5 gives 4.
    const Case cases[] = {
        {M::ceiling, 2.5, "3"},  {M::ceiling, -2.5, "-2"},  {M::ceiling, 2.4, "3"},    {M::ceiling, -2.6, "-2"},
        {M::floor, 2.5, "2"},    {M::floor, -2.5, "-3"},    {M::floor, 2.4, "2"},      {M::floor, -2.6, "-3"},
        {M::down, 2.5, "2"},     {M::down, -2.5, "-2"},     {M::down, 2.9, "2"},       {M::down, -2.9, "-2"},
        {M::up, 2.5, "3"},       {M::up, -2.5, "-3"},       {M::up, 2.1, "3"},         {M::up, -2.1, "-3"},
        {M::halfEven, 2.5, "2"}, {M::halfEven, 3.5, "4"},   {M::halfEven, -2.5, "-2"}, {M::halfEven, 2.6, "3"},
        {M::halfDown, 2.5, "2"}, {M::halfDown, -2.5, "-2"}, {M::halfDown, 2.51, "3"},  {M::halfDown, -2.6, "-3"},
        {M::halfUp, 2.5, "3"},   {M::halfUp, -2.5, "-3"},   {M::halfUp, 72.5, "73"},   {M::halfUp, 72.49, "72"},
    };
    for (const auto& c : cases) {
        NumberFormatter formatter(english);
        formatter.setMaximumFractionDigits(0);
        formatter.setRoundingMode(c.mode);
        // The mode is printed as a number, so a failing row can be found together with its value.
        EXPECT_EQ(formatter.string(c.value), c.expected) << static_cast<int>(c.mode) << " " << c.value;
    }
}

TEST(NumberFormatterTest, DefaultRoundingIsHalfEvenOnTheDecimalValue)
{
    struct Case {
        double value;
        const char* expected;
    };
    // Ties are judged on the shortest decimal text of the value, not on its binary form. The
    // double 2.675 is slightly below 2.675 and would round to 2.67 in binary; as a decimal tie it
    // goes to the even digit, 2.68. Trailing zeros are dropped, so 1.005 becomes 1.00 and shows as
    // "1".
    const Case cases[] = {{0.125, "0.12"}, {0.375, "0.38"}, {1.005, "1"},
                          {1.015, "1.02"}, {2.675, "2.68"}, {0.5, "0.5"}};
    for (const auto& c : cases) {
        NumberFormatter formatter(english);
        formatter.setNumberStyle(NumberFormatterStyle::decimal);
        formatter.setMaximumFractionDigits(2);
        EXPECT_EQ(formatter.string(c.value), c.expected) << c.value;
    }
}

// The two shared formatters of the program: at most two fraction digits rounded down, and a whole
// number rounded half away from zero; their digit settings survive a switch to the decimal style.
TEST(NumberFormatterTest, TwoDigitFloorAndRoundedWholeFormatters)
{
    struct Case {
        const Locale* locale;
        bool wholeNumber;
        bool switchToDecimal;
        double value;
        const char* expected;
    };
    // Floor moves negative numbers away from zero: -1.231 becomes -1.24. The whole-number
    // formatter has no grouping until it is switched, so 1234 stays "1234" and then becomes
    // "1,234".
    const Case cases[] = {
        {&english, false, false, 1.239, "1.23"},     {&english, false, false, -1.231, "-1.24"},
        {&english, false, false, 1234.5, "1,234.5"}, {&english, false, true, 12.349, "12.34"},
        {&english, false, true, 9.999, "9.99"},      {&english, false, true, 70, "70"},
        {&german, false, false, 1234.5, "1.234,5"},  {&english, true, false, 72.5, "73"},
        {&english, true, false, 72.49, "72"},        {&english, true, false, 1234, "1234"},
        {&english, true, true, 1234, "1,234"},       {&english, true, true, 72.5, "73"},
        {&english, true, true, -0.5, "-1"},          {&german, true, true, 1234567, "1.234.567"},
    };
    for (const auto& c : cases) {
        NumberFormatter formatter(*c.locale);
        if (c.wholeNumber) {
            formatter.setMaximumFractionDigits(0);
            formatter.setRoundingMode(NumberRoundingMode::halfUp);
        } else {
            formatter.setNumberStyle(NumberFormatterStyle::decimal);
            formatter.setMaximumFractionDigits(2);
            formatter.setRoundingMode(NumberRoundingMode::floor);
        }
        // The decimal style alone would allow three fraction digits, so 12.349 would appear in
        // full if the switch reset the limit; it must stay "12.34". Likewise 72.5 must stay "73".
        if (c.switchToDecimal) {
            formatter.setNumberStyle(NumberFormatterStyle::decimal);
        }
        EXPECT_EQ(formatter.string(c.value), c.expected) << c.locale->identifier() << " " << c.value;
    }
}

TEST(NumberFormatterTest, IntegerDigitLimitsWidthAndPadding)
{
    struct Case {
        const Locale* locale;
        int width;
        int minInteger;
        int maxInteger;
        int minFraction;
        int maxFraction;
        double value;
        const char* expected;
    };
    // A maximum of integer digits drops the leading ones: 1234 with at most three gives "234", and
    // 123.456 with at most two gives "23.46". A minimum adds zeros, as in "07". The width is a
    // lower bound, so "250" is not cut at width 2, while 42 at width 6 gets four spaces.
    const Case cases[] = {
        {&english, 2, 2, 3, 0, 0, 7, "07"},          {&english, 2, 2, 3, 0, 0, 8, "08"},
        {&english, 2, 2, 3, 0, 0, 1234, "234"},      {&english, 2, 2, 3, 0, 0, 250, "250"},
        {&english, 2, 1, 2, 2, 2, 0.5, "0.50"},      {&german, 2, 1, 2, 2, 2, 0.5, "0,50"},
        {&english, 2, 1, 2, 2, 2, 123.456, "23.46"}, {&english, 6, 1, 42, 0, 0, 42, "    42"},
    };
    for (const auto& c : cases) {
        NumberFormatter formatter(*c.locale);
        formatter.setMaximumIntegerDigits(c.maxInteger);
        formatter.setMinimumIntegerDigits(c.minInteger);
        formatter.setMaximumFractionDigits(c.maxFraction);
        formatter.setMinimumFractionDigits(c.minFraction);
        formatter.setFormatWidth(c.width);
        // The style comes last, so each row also checks that it leaves the limits and width set
        // above alone.
        formatter.setNumberStyle(NumberFormatterStyle::decimal);
        EXPECT_EQ(formatter.string(c.value), c.expected) << c.locale->identifier() << " " << c.value;
    }
    NumberFormatter padded(english);
    padded.setFormatWidth(5);
    padded.setPaddingCharacter("*");
    // Width 5 minus three digits leaves two padding characters, placed in front unless the
    // position is changed.
    EXPECT_EQ(padded.string(123), "**123");
    padded.setPaddingPosition(NumberPadPosition::afterSuffix);
    EXPECT_EQ(padded.string(123), "123**");
}

TEST(NumberFormatterTest, StylesGiveDefaultsThatExplicitSettingsOverride)
{
    NumberFormatter formatter(english);
    EXPECT_EQ(formatter.string(1234.5678), "1235"); // none: no grouping, no fraction
    EXPECT_EQ(formatter.string(1234.5), "1234");    // half-even
    formatter.setNumberStyle(NumberFormatterStyle::decimal);
    EXPECT_EQ(formatter.string(1234.5678), "1,234.568");
    // Grouping is now set explicitly, so it stays off although the decimal style would turn it on.
    formatter.setUsesGroupingSeparator(false);
    EXPECT_EQ(formatter.string(1234.5678), "1234.568");
    formatter.setNumberStyle(NumberFormatterStyle::none);
    // The fraction limit was never set explicitly, so it returns to the none style's zero digits.
    EXPECT_EQ(formatter.string(1234.5678), "1235");
    // NaN must still produce some text; which text is not fixed here.
    EXPECT_TRUE(formatter.string(std::nan("")).has_value());
}

} // namespace
} // namespace Foundation
