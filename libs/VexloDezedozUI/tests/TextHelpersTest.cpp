/*
 * Checks the small text helpers: durations, capitalisation, localised image names, dates and the
 * device idiom. Apart from the idiom, they turn plain values into text or other plain values, so
 * the tests are mostly tables of inputs and expected results. Dates are tested with an explicit
 * locale and time zone, which keeps the results independent of the machine's settings.
 */
#include <limits>

#include <gtest/gtest.h>

#include "VexloDezedozUI/DateExtensions.h"
#include "VexloDezedozUI/Durations.h"
#include "VexloDezedozUI/StringExtensions.h"
#include "VexloDezedozUI/UserInterfaceIdiom.h"

using namespace VexloDezedozUI;

// One duration with its expected text from each of the four formatters.
struct DurationCase {
    std::int64_t seconds;
    const char* timeString;
    const char* minutesAndSeconds;
    const char* comillas;
    const char* minutes;
};

// The one duration rule: no text drops the hours; without an hours field they stay in the
// minutes (an hour and a quarter is 75:00).
TEST(Durations, ClockTextsKeepTheirHours)
{
    // With 3725 seconds, timeString gives 1 h, 2 min and 5 s, while the others divide by 60 only:
    // 62 minutes, remainder 5. The hours field appears from 3600 on. Fields are padded to two
    // places, sign included, so -5 seconds reads "00:-5".
    const std::vector<DurationCase> cases{
        {0, "00:00", "00:00", "00'00''", "00"},
        {59, "00:59", "00:59", "00'59''", "00"},
        {125, "02:05", "02:05", "02'05''", "02"},
        {3599, "59:59", "59:59", "59'59''", "59"},
        {3600, "01:00:00", "60:00", "60'00''", "60"},
        {3725, "01:02:05", "62:05", "62'05''", "62"},
        {4500, "01:15:00", "75:00", "75'00''", "75"},
        {36000, "10:00:00", "600:00", "600'00''", "600"},
        {360000, "100:00:00", "6000:00", "6000'00''", "6000"}, // never cut to two digits
        {-5, "00:-5", "00:-5", "00'-5''", "00"},               // remainders keep the dividend's sign
        {-90, "-1:-30", "-1:-30", "-1'-30''", "-1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(timeString(c.seconds), c.timeString) << c.seconds;
        EXPECT_EQ(timeStringMinutesAndSeconds(c.seconds), c.minutesAndSeconds) << c.seconds;
        EXPECT_EQ(timeStringMinutesAndSecondsComillas(c.seconds), c.comillas) << c.seconds;
        EXPECT_EQ(timeStringMinutes(c.seconds), c.minutes) << c.seconds;
    }
}

// The second column is the result of wordCapitalized, the third that of firstCapitalized.
struct CapitalisationCase {
    const char* input;
    const char* words;
    const char* first;
};

TEST(StringExtensions, Capitalisation)
{
    // White space, tabs and line breaks included, starts a new word; a hyphen or an apostrophe
    // does not. Digits are passed over, so the first letter after them is raised: "3rd" becomes
    // "3Rd". The remaining letters are lowered, and leading spaces stay.
    const std::vector<CapitalisationCase> cases{
        {"hELLO wORLD", "Hello World", "Hello world"},
        {"jean-luc o'neil", "Jean-luc O'neil", "Jean-luc o'neil"},
        {"3rd place", "3Rd Place", "3Rd place"},
        {"", "", ""},
        {"  hELLO WORLD", "  Hello World", "  Hello world"},
        {"123abc", "123Abc", "123Abc"},
        {"élan VITAL", "Élan Vital", "Élan vital"},
        {"a\tb\nc", "A\tB\nC", "A\tb\nc"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wordCapitalized(c.input), c.words) << c.input;
        EXPECT_EQ(firstCapitalized(c.input), c.first) << c.input;
    }
}

TEST(StringExtensions, LocalizedImageName)
{
    EXPECT_EQ(localizedImageName("banner", "es"), "banner_es");
    // Without a language the underscore is left out too.
    EXPECT_EQ(localizedImageName("banner", ""), "banner");
}

TEST(DateExtensions, MillisecondTimestamps)
{
    EXPECT_EQ(millisecondsSince1970(dateFromMilliseconds(1500)), 1500);
    EXPECT_EQ(millisecondsSince1970(dateFromMilliseconds(-1500)), -1500);
    EXPECT_EQ(millisecondsSince1970(Date(std::chrono::microseconds(999))), 0);  // 0.999 ms truncates
    EXPECT_EQ(millisecondsSince1970(Date(std::chrono::microseconds(-999))), 0); // toward zero
    // Far-away counts are clamped to the clock's range instead of overflowing.
    EXPECT_GT(millisecondsSince1970(dateFromMilliseconds(std::numeric_limits<std::int64_t>::max())), 0);
}

TEST(DateExtensions, MediumStyleTexts)
{
    const Date date = dateFromMilliseconds(1709651040000); // 2024-03-05 15:04 UTC
    EXPECT_EQ(stringDateMediumStyle(date, "en_US", "UTC"), "Mar 5, 2024");
    // Searched for its parts rather than compared whole, which leaves open what the locale puts
    // between date and time. 15:04 appears as 3:04 on the 12-hour clock.
    const auto withTime = stringDate(date, "en_US", "UTC");
    EXPECT_NE(withTime.find("Mar 5, 2024"), std::string::npos) << withTime;
    EXPECT_NE(withTime.find("3:04"), std::string::npos) << withTime;
    // Auckland is 13 hours ahead of UTC in early March, so 15:04 is already 04:04 on the next day.
    EXPECT_EQ(stringDateMediumStyle(date, "en_US", "Pacific/Auckland"), "Mar 6, 2024");
}

TEST(UserInterfaceIdiom, AlwaysTheDesktop)
{
    // Works only while getDevice can be evaluated at compile time, so making it a run-time
    // function breaks the build here.
    static_assert(getDevice() == UserInterfaceIdiom::mac);
    for (const auto other : {UserInterfaceIdiom::pad, UserInterfaceIdiom::phone, UserInterfaceIdiom::tv,
                             UserInterfaceIdiom::watch, UserInterfaceIdiom::carPlay}) {
        EXPECT_NE(getDevice(), other);
    }
}
