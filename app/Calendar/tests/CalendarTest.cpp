/*
 * Checks the calendar arithmetic the picker rests on: symbols, month boundaries, leading days,
 * comparisons, components and week numbers. Most tests run a table of cases, building a Calendar
 * from a locale and a zone and comparing its answers with fixed values. The locale decides names,
 * the first weekday and week numbering, while the zone decides which instant counts as midnight.
 * No state is shared between tests.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Calendar/Calendar.h"
#include "Calendar/DateCalendar.h"

namespace VexloCalendar {
namespace {

// One zone without an offset, one behind UTC and two ahead of it; Berlin and New York also change
// their clocks during the year.
constexpr const char* zones[] = {"UTC", "Europe/Berlin", "America/New_York", "Asia/Tokyo"};

// Hours and minutes are added as elapsed time, so on a day when the clocks change the local time
// may differ from the one asked for.
Date at(const Calendar& calendar, int year, int month, int day, int hour = 0, int minute = 0)
{
    return calendar.date(year, month, day).value() + std::chrono::hours(hour) + std::chrono::minutes(minute);
}

TEST(CalendarHelpers, WeekdayHeaderBeginsWithTheLocalesFirstWeekday)
{
    struct Case {
        const char* locale;
        // Weekdays count from Sunday as 1, so 2 means Monday.
        int firstWeekday;
        std::string first;
        std::string last;
    };
    for (const auto& [locale, firstWeekday, first, last] :
         {Case{"en_US", 1, "Sun", "Sat"}, Case{"de_DE", 2, "Mo.", "So."}, Case{"ja_JP", 1, "日", "土"}}) {
        const Calendar calendar(locale, "UTC");
        EXPECT_EQ(calendar.firstWeekday(), firstWeekday) << locale;
        const auto ordered = calendar.orderedShortWeekdaySymbols();
        ASSERT_EQ(ordered.size(), 7U) << locale;
        EXPECT_EQ(ordered.front(), first) << locale;
        EXPECT_EQ(ordered.back(), last) << locale;
        // A week that begins on Sunday needs no rotation, so both lists must be the same.
        if (firstWeekday == 1) {
            EXPECT_EQ(ordered, calendar.shortWeekdaySymbols()) << locale;
        }
    }
}

TEST(CalendarHelpers, MonthNamesComeFromTheLocale)
{
    EXPECT_EQ(Calendar("en_US", "UTC").monthSymbols().front(), "January");
    EXPECT_EQ(Calendar("de_DE", "UTC").monthSymbols().at(2), "März");
    EXPECT_EQ(Calendar("ja_JP", "UTC").monthSymbols().back(), "12月");
    // A locale that writes its months in lower case shows them with a capital.
    const Calendar spanish("es_ES", "UTC");
    EXPECT_EQ(spanish.monthSymbols().front(), "enero");
    EXPECT_EQ(spanish.capitalized("enero"), "Enero");
}

TEST(CalendarHelpers, DaysOfMonthAreMidnightsOfEveryDayInEveryZone)
{
    struct Case {
        int year;
        int month;
        std::size_t days;
    };
    // Leap and common Februaries, and March 2024, when Berlin and New York change to summer time.
    for (const auto* zone : zones) {
        const Calendar calendar("de_DE", zone);
        for (const auto& [year, month, count] : {Case{2024, 2, 29}, Case{2023, 2, 28}, Case{2024, 3, 31}}) {
            // The 14th at 15:30 is passed in to show that neither the day nor the time of the
            // argument affects the list.
            const auto days = DateCalendar::daysOfMonth(at(calendar, year, month, 14, 15, 30), calendar);
            ASSERT_EQ(days.size(), count) << zone << " " << year << "-" << month;
            for (std::size_t index = 0; index < days.size(); ++index) {
                const auto parts = calendar.components(days[index]);
                EXPECT_EQ(parts.year, year);
                EXPECT_EQ(parts.month, month);
                EXPECT_EQ(parts.day, static_cast<int>(index) + 1) << zone;
                // Stepping by a fixed 24 hours would fail here: 10 March 2024 has 23 hours in New
                // York, so the next step would land at 01:00 on the 11th.
                EXPECT_EQ(calendar.startOfDay(days[index]), days[index]) << zone << " day " << index + 1;
            }
        }
    }
}

TEST(CalendarHelpers, StartOfMonthIsMidnightOfTheFirstInTheCalendarsZone)
{
    struct Case {
        const char* zone;
        long long millisecondsSince1970;
    };
    // Midnight in New York comes 5 hours after UTC midnight, which adds 18000000 ms; in Tokyo it
    // comes 9 hours earlier, which takes off 32400000 ms.
    for (const auto& [zone, expected] :
         {Case{"UTC", 1704067200000}, Case{"America/New_York", 1704085200000}, Case{"Asia/Tokyo", 1704034800000}}) {
        const Calendar calendar("en_US", zone);
        const auto start = DateCalendar::startOfMonth(at(calendar, 2024, 1, 31, 15, 30), calendar);
        EXPECT_EQ(start.time_since_epoch().count(), expected) << zone;
    }
}

TEST(CalendarHelpers, LeadingDaysPutTheFirstUnderItsWeekday)
{
    struct Case {
        const char* locale;
        int year;
        int month;
        std::vector<int> leadingDays;
    };
    // The number of leading days is (weekday of the 1st - first weekday + 7) % 7. 1 September 2024
    // is a Sunday (1) and the German week starts on Monday (2), so (1 - 2 + 7) % 7 = 6 days, 26 to
    // 31 August.
    for (const auto* zone : zones) {
        for (const auto& [locale, year, month, expected] :
             {Case{"de_DE", 2024, 3, {26, 27, 28, 29}}, Case{"de_DE", 2024, 9, {26, 27, 28, 29, 30, 31}},
              Case{"en_US", 2024, 4, {31}}, Case{"en_US", 2023, 10, {}}, Case{"ja_JP", 2024, 4, {31}},
              Case{"de_DE", 2024, 1, {}}}) {
            const Calendar calendar(locale, zone);
            const auto leading = DateCalendar::leadingDaysOfMonth(at(calendar, year, month, 15), calendar);
            std::vector<int> days;
            for (const auto day : leading) {
                days.push_back(calendar.components(day).day);
                EXPECT_EQ(calendar.startOfDay(day), day);
            }
            EXPECT_EQ(days, expected) << locale << " " << zone << " " << year << "-" << month;
        }
    }
}

TEST(CalendarHelpers, DayMonthAndYearTests)
{
    const Calendar calendar("en_US", "Europe/Berlin");
    // Only day and month count: the two instants differ in both year and time of day.
    EXPECT_TRUE(calendar.isSameDayAndMonth(at(calendar, 2023, 3, 5), at(calendar, 2024, 3, 5, 23, 59)));
    EXPECT_FALSE(calendar.isSameDayAndMonth(at(calendar, 2024, 3, 5), at(calendar, 2024, 4, 5)));
    EXPECT_TRUE(calendar.isYear(2024, at(calendar, 2024, 12, 31, 23, 59)));
    EXPECT_FALSE(calendar.isYear(2025, at(calendar, 2024, 12, 31, 23, 59)));
    const auto january = calendar.monthSymbols().front();
    EXPECT_TRUE(calendar.isMonth(january, at(calendar, 2024, 1, 20)));
    EXPECT_FALSE(calendar.isMonth(january, at(calendar, 2024, 2, 20)));
    // Names are matched against the calendar's own locale, so a French name under en_US is simply
    // false rather than an error.
    EXPECT_FALSE(calendar.isMonth("Janvier", at(calendar, 2024, 1, 20)));
}

TEST(CalendarHelpers, ComponentsFollowTheTimeZone)
{
    // 23:30 UTC on New Year's Eve is already New Year's Day in Tokyo.
    const auto instant = at(Calendar("en_US", "UTC"), 2023, 12, 31, 23, 30);
    // The fourth component is the weekday: 31 December 2023 is a Sunday (1) and the next day a
    // Monday (2).
    EXPECT_EQ(Calendar("en_US", "UTC").components(instant), (DateComponents{2023, 12, 31, 1}));
    EXPECT_EQ(Calendar("ja_JP", "Asia/Tokyo").components(instant), (DateComponents{2024, 1, 1, 2}));
}

TEST(CalendarHelpers, WeeksOfTheYearAsTheLocaleNumbersThem)
{
    struct Case {
        const char* locale;
        int year;
        int month;
        int day;
        int week;
    };
    // Germany counts ISO weeks (2020 has a week 53 that runs into 2021); the United States and
    // Japan count the week that holds 1 January as week 1.
    for (const auto& [locale, year, month, day, week] :
         {Case{"de_DE", 2020, 12, 31, 53}, Case{"de_DE", 2021, 1, 3, 53}, Case{"de_DE", 2021, 1, 4, 1},
          Case{"en_US", 2020, 12, 31, 1}, Case{"ja_JP", 2020, 12, 31, 1}, Case{"en_US", 2020, 12, 26, 52}}) {
        const Calendar calendar(locale, "Europe/Madrid");
        // Sunday 27 December 2020 opens the American week that holds 1 January 2021, so the 31st
        // is already in week 1, while Saturday the 26th closes week 52.
        EXPECT_EQ(calendar.weekOfYear(at(calendar, year, month, day, 12)), week)
            << locale << " " << year << "-" << month << "-" << day;
    }
}

} // namespace
} // namespace VexloCalendar
