/*
 * Checks conversion between instants and numbers since 1970, calendar arithmetic by locale and
 * time zone, zone lookup by name, and turning dates into text and back. Instants are mostly built
 * in UTC by one helper; a calendar or formatter then reads them in its own zone, so the expected
 * day can differ from the UTC day. The expected names, texts and week rules depend on locale data,
 * so a change in that data can alter them.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "Foundation/Calendar.h"
#include "Foundation/DateFormatter.h"
#include "Foundation/Dates.h"

namespace Foundation {
namespace {

using namespace std::chrono;

Date utc(int year, unsigned month, unsigned day, int hour = 0, int minute = 0)
{
    // The parameters hide the chrono types year, month and day, so those three need their full
    // names here.
    return sys_days(std::chrono::year(year) / std::chrono::month(month) / std::chrono::day(day)) + hours(hour) +
           std::chrono::minutes(minute);
}

TimeZone zone(const char* name)
{
    // value() is called without a check, so pass only names that resolve; the failing lookup has
    // its own test below.
    return TimeZone::named(name).value();
}

TEST(DatesTest, MillisecondsSince1970BothWays)
{
    EXPECT_EQ(millisecondsSince1970(Date{}), 0);
    // Whole milliseconds are cut toward zero on both sides of 1970: 1999 microseconds give 1 and
    // -1500 give -1, where rounding down would give -2.
    EXPECT_EQ(millisecondsSince1970(Date{} + microseconds(1999)), 1);
    EXPECT_EQ(millisecondsSince1970(Date{} - microseconds(1500)), -1);
    EXPECT_EQ(millisecondsSince1970(utc(2026, 12, 16, 12)), 1797422400000);
    EXPECT_EQ(dateFromMillisecondsSince1970(1797422400000.0), utc(2026, 12, 16, 12));
    // In this direction fractions of a millisecond are kept: 1.5 becomes 1500 microseconds.
    EXPECT_EQ(dateFromMillisecondsSince1970(1.5), Date{} + microseconds(1500));
    EXPECT_EQ(dateFromSecondsSince1970(-1.0), Date{} - seconds(1));
    EXPECT_DOUBLE_EQ(secondsSince1970(Date{} + milliseconds(2500)), 2.5);
    // Out-of-range input gives an empty result rather than a wrapped date. -9.3e15 ms is -9.3e18
    // microseconds, just past the signed 64-bit limit of about -9.22e18.
    for (const double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300, -9.3e15}) {
        EXPECT_FALSE(dateFromMillisecondsSince1970(bad).has_value()) << bad;
    }
}

TEST(DatesTest, WeekNumbersAtYearEnds)
{
    struct Case {
        const char* calendar;
        Date date;
        int week;
        int yearForWeek;
    };
    // ISO and German weeks start on Monday, and week 1 needs four days in the new year; US weeks
    // start on Sunday, and one day is enough. Friday 1 January 2021 therefore falls in week 53 of
    // 2020 by ISO rules, while in the US even Thursday 31 December 2020 is in week 1 of 2021. The
    // week number thus has to be paired with yearForWeekOfYear, not with the calendar year.
    const Case cases[] = {
        {"iso", utc(2024, 12, 30, 12), 1, 2025},   {"iso", utc(2021, 1, 1, 12), 53, 2020},
        {"iso", utc(2026, 12, 31, 12), 53, 2026},  {"iso", utc(2027, 1, 1, 12), 53, 2026},
        {"iso", utc(2023, 1, 1, 12), 52, 2022},    {"iso", utc(2023, 1, 2, 12), 1, 2023},
        {"de_DE", utc(2021, 1, 1, 12), 53, 2020},  {"de_DE", utc(2024, 12, 30, 12), 1, 2025},
        {"en_US", utc(2021, 1, 1, 12), 1, 2021},   {"en_US", utc(2020, 12, 31, 12), 1, 2021},
        {"en_US", utc(2024, 12, 29, 12), 1, 2025}, {"en_US", utc(2024, 12, 28, 12), 52, 2024},
    };
    for (const auto& c : cases) {
        // "iso" marks the ISO calendar and is not a locale. Wrapping it in std::string makes ==
        // compare characters; two const char* would compare addresses.
        const Calendar calendar =
            std::string(c.calendar) == "iso" ? Calendar::iso8601() : Calendar(Locale(c.calendar), TimeZone::utc());
        EXPECT_EQ(calendar.component(CalendarComponent::weekOfYear, c.date), c.week) << c.calendar;
        EXPECT_EQ(calendar.component(CalendarComponent::yearForWeekOfYear, c.date), c.yearForWeek) << c.calendar;
    }
}

TEST(DatesTest, LocaleWeekRulesAndSymbols)
{
    const Calendar us(Locale("en_US"), TimeZone::utc());
    const Calendar germany(Locale("de_DE"), TimeZone::utc());
    EXPECT_EQ(us.firstWeekday(), 1);
    EXPECT_EQ(us.minimumDaysInFirstWeek(), 1);
    EXPECT_EQ(germany.firstWeekday(), 2);
    EXPECT_EQ(germany.minimumDaysInFirstWeek(), 4);
    EXPECT_EQ(us.shortWeekdaySymbols(), (std::vector<std::string>{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}));
    // The symbols start at Sunday whatever the first weekday is: the German week begins on Monday
    // (2), yet the front entry is "So.".
    EXPECT_EQ(germany.shortWeekdaySymbols().front(), "So.");
    EXPECT_EQ(us.monthSymbols().size(), 12U);
    EXPECT_EQ(us.monthSymbols().front(), "January");
    // The list counts from 0, so index 2 is March, while month components count from 1.
    EXPECT_EQ(germany.monthSymbols()[2], "M\xC3\xA4rz");
    Calendar custom = us;
    custom.setFirstWeekday(2);
    EXPECT_EQ(custom.firstWeekday(), 2);
}

TEST(DatesTest, ComponentsDaysAndStartOfDay)
{
    const Calendar madrid(Locale("es_ES"), zone("Europe/Madrid"));
    const Date evening = utc(2026, 12, 16, 23, 30); // already the 17th in Madrid
    EXPECT_EQ(madrid.component(CalendarComponent::day, evening), 17);
    EXPECT_EQ(madrid.component(CalendarComponent::month, evening), 12);
    EXPECT_EQ(madrid.component(CalendarComponent::year, evening), 2026);
    EXPECT_EQ(madrid.component(CalendarComponent::weekday, evening), 5); // Thursday
    // Madrid is one hour ahead of UTC in December, so its 17th begins at 23:00 UTC on the 16th.
    EXPECT_EQ(madrid.startOfDay(evening), utc(2026, 12, 16, 23));
    EXPECT_EQ(madrid.dateComponents(evening), (DateComponents{2026, 12, 17, 0, 30, 0}));

    const Calendar plain(Locale("en_US"), TimeZone::utc());
    // Unset time fields count as zero, which gives midnight in the calendar's zone.
    EXPECT_EQ(plain.date({2024, 2, 29, {}, {}, {}}), utc(2024, 2, 29));
    // Impossible fields give no date instead of rolling over: 29 February 2023 does not become 1
    // March.
    EXPECT_FALSE(plain.date({2023, 2, 29, {}, {}, {}}).has_value());
    EXPECT_FALSE(plain.date({2024, 13, 1, {}, {}, {}}).has_value());
    EXPECT_FALSE(plain.date({2024, 1, 0, {}, {}, {}}).has_value());
    EXPECT_EQ(plain.numberOfDaysInMonth(utc(2024, 2, 10)), 29);
    EXPECT_EQ(plain.numberOfDaysInMonth(utc(2023, 2, 10)), 28);
    EXPECT_EQ(plain.numberOfDaysInMonth(utc(2026, 12, 1)), 31);
    EXPECT_EQ(plain.dateByAdding(CalendarComponent::day, -1, utc(2024, 3, 1)), utc(2024, 2, 29));
    // When the target month is too short, its last day is taken: 31 January plus a month is 29
    // February in 2024.
    EXPECT_EQ(plain.dateByAdding(CalendarComponent::month, 1, utc(2024, 1, 31)), utc(2024, 2, 29));

    // Midnight did not exist in Sao Paulo on 4 November 2018: the day began at 01:00 (-02:00).
    const Calendar saoPaulo(Locale("pt_BR"), zone("America/Sao_Paulo"));
    // 15:00 UTC is 13:00 local time here, and the day's first moment, 01:00 at -02:00, is 03:00
    // UTC.
    EXPECT_EQ(saoPaulo.startOfDay(utc(2018, 11, 4, 15)), utc(2018, 11, 4, 3));
}

TEST(DatesTest, TimeZonesByName)
{
    EXPECT_TRUE(TimeZone::named("Europe/Madrid").has_value());
    const auto unknown = TimeZone::named("Mars/Olympus_Mons");
    ASSERT_FALSE(unknown.has_value());
    EXPECT_EQ(unknown.error().code, ErrorCode::invalidArgument);
}

TEST(DatesTest, FormatterStylesAndPatterns)
{
    struct Case {
        const char* locale;
        const char* zone;
        DateFormatterStyle dateStyle;
        DateFormatterStyle timeStyle;
        const char* pattern;
        Date date;
        const char* expected;
    };
    using S = DateFormatterStyle;
    // Date{} is midnight UTC on 1 January 1970, which is still 31 December 1969 in New York. The
    // bytes E2 80 AF are a narrow no-break space before PM; an ordinary space would not match.
    const Case cases[] = {
        {"en_US", "UTC", S::mediumStyle, S::none, nullptr, utc(2026, 12, 16, 12), "Dec 16, 2026"},
        {"de_DE", "UTC", S::mediumStyle, S::none, nullptr, utc(2026, 12, 16, 12), "16.12.2026"},
        {"en_US", "UTC", S::mediumStyle, S::shortStyle, nullptr, utc(2026, 12, 16, 15, 4),
         "Dec 16, 2026, 3:04\xE2\x80\xAFPM"},
        {"de_DE", "Europe/Berlin", S::mediumStyle, S::shortStyle, nullptr, utc(2026, 12, 16, 15, 4),
         "16.12.2026, 16:04"},
        {"en_US", "America/New_York", S::mediumStyle, S::none, nullptr, Date{}, "Dec 31, 1969"},
        {"en_US", "Europe/Madrid", S::none, S::none, "dd/MM/yyyy", Date{}, "01/01/1970"},
        {"en_US", "America/New_York", S::none, S::none, "dd/MM/yyyy", Date{}, "31/12/1969"},
        {"en_US", "UTC", S::none, S::none, "dd/MM, HH:mm", utc(2026, 3, 5, 9, 7), "05/03, 09:07"},
        {"en_US", "UTC", S::none, S::none, nullptr, utc(2026, 3, 5), ""},
    };
    for (const auto& c : cases) {
        DateFormatter formatter;
        formatter.locale = Locale(c.locale);
        formatter.timeZone = zone(c.zone);
        formatter.dateStyle = c.dateStyle;
        formatter.timeStyle = c.timeStyle;
        // Rows without a pattern leave dateFormat untouched, so the styles alone decide the text.
        if (c.pattern != nullptr) {
            formatter.dateFormat = c.pattern;
        }
        EXPECT_EQ(formatter.string(c.date), c.expected) << c.locale << " " << c.zone;
    }
}

TEST(DatesTest, FormatterParsesOnlyWholeValidTexts)
{
    DateFormatter formatter;
    formatter.locale = Locale("en_US");
    formatter.timeZone = TimeZone::utc();
    formatter.dateFormat = "dd/MM/yyyy";
    EXPECT_EQ(formatter.date("16/12/2026"), utc(2026, 12, 16));
    // The date must exist and use up the whole text: 31 February is refused rather than moved into
    // March, and trailing characters are not ignored.
    EXPECT_FALSE(formatter.date("31/02/2026").has_value());
    EXPECT_FALSE(formatter.date("16/12/2026 extra").has_value());
    EXPECT_FALSE(formatter.date("").has_value());
}

} // namespace
} // namespace Foundation
