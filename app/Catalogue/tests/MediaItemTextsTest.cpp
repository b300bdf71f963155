/*
 * Checks the texts shown for a class's length, level and language, each as a plain function from
 * input to string.
 */
#include <gtest/gtest.h>

#include <QString>

#include "MediaItemTexts.h"

namespace VexloCatalogue {
namespace {

// Part seconds are cut off, not rounded: 61'500 ms is 61 whole seconds, shown as 01'01''. Minutes
// have at least two digits and may grow to three, as 6'059'999 ms gives 100 minutes and 59
// seconds.
TEST(MediaItemTexts, DurationsReadAsWholeMinutesAndSecondsWithMarks)
{
    const struct {
        qint64 milliseconds;
        const char* text;
    } cases[] = {
        {2'700'000, "45'00''"},
        {61'500, "01'01''"},
        {999, "00'00''"},
        {0, "00'00''"},
        // The hours count in the minutes.
        {5'400'000, "90'00''"},
        {6'059'999, "100'59''"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(MediaItemTexts::durationMarks(testCase.milliseconds), QString::fromLatin1(testCase.text))
            << testCase.milliseconds;
    }
}

// Capitalising also lowers the rest of each word, so "HARD" becomes "Hard". Empty text stays
// empty.
TEST(MediaItemTexts, LevelWordsAreCapitalisedAndLevelsAndLanguageCodesUpperCased)
{
    const struct {
        QString given;
        QString capitalized;
        QString upperCased;
    } cases[] = {
        {"very HARD", "Very Hard", "VERY HARD"},
        {"es", "Es", "ES"},
        {"Medium", "Medium", "MEDIUM"},
        {"", "", ""},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(MediaItemTexts::capitalizedWords(testCase.given), testCase.capitalized)
            << testCase.given.toStdString();
        EXPECT_EQ(MediaItemTexts::upperCased(testCase.given), testCase.upperCased) << testCase.given.toStdString();
        // The language key shares the upper-case column: for these inputs it equals the
        // upper-cased code.
        EXPECT_EQ(MediaItemTexts::languageKey(testCase.given), testCase.upperCased) << testCase.given.toStdString();
    }
}

} // namespace
} // namespace VexloCatalogue
