/*
 * Tests the picker's three parts without any user interface: the day grid, the month and year
 * editor, and the picker that joins them under a header. Each works on a date it does not own,
 * reading and writing it through a binding to an OwnedDate. The tests press cells or pick months
 * and years, then check the owned date and read the cells again to see that the selection
 * followed. Today is passed in as a function with a fixed answer, which keeps the range of years
 * stable.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Calendar/CustomCalendar.h"
#include "Calendar/DayCalendarSelector.h"
#include "Calendar/MonthYearCalendar.h"

namespace VexloCalendar {
namespace {

/// The date a picker's creator owns, and a binding to it.
struct OwnedDate {
    Date value;
    // Counts writes, so a test can tell an untouched date from one overwritten with the same
    // value.
    int writes = 0;

    // Both closures hold a pointer to this object, so it must stay in place and outlive whatever
    // uses the binding.
    VexloComponents::Binding<Date> binding()
    {
        return {[this] { return value; },
                [this](const Date& date) {
                    value = date;
                    ++writes;
                }};
    }
};

Date at(const Calendar& calendar, int year, int month, int day, int hour = 0, int minute = 0)
{
    return calendar.date(year, month, day).value() + std::chrono::hours(hour) + std::chrono::minutes(minute);
}

std::vector<std::string> texts(const std::vector<DayCell>& cells)
{
    std::vector<std::string> out;
    for (const auto& cell : cells) {
        out.push_back(cell.text);
    }
    return out;
}

TEST(DayCalendarSelector, MarchOf2024UnderAMondayWeek)
{
    const Calendar calendar("de_DE", "Europe/Berlin");
    OwnedDate date{at(calendar, 2024, 3, 15, 14, 30)};
    DayCalendarSelector grid(date.binding(), calendar);

    EXPECT_EQ(grid.daysOfWeek().front(), "Mo.");
    const auto cells = grid.days();
    // 1 March 2024 is a Friday, so a Monday week has four blanks before it, and 4 + 31 = 35 cells.
    ASSERT_EQ(cells.size(), 35U);
    const auto blanks =
        std::count_if(cells.begin(), cells.end(), [](const DayCell& cell) { return cell.text.empty(); });
    EXPECT_EQ(blanks, 4);
    EXPECT_EQ(texts(cells).at(4), "1");
    EXPECT_EQ(texts(cells).back(), "31");
    // Collects the text of every selected cell, so that a second selection would fail the
    // comparison as surely as a missing one.
    std::vector<std::string> selected;
    for (const auto& cell : cells) {
        if (cell.isSelected) {
            selected.push_back(cell.text);
        }
        EXPECT_FALSE(cell.text.empty() && cell.isSelected) << "a blank cell is never selected";
    }
    EXPECT_EQ(selected, std::vector<std::string>{"15"});
}

TEST(DayCalendarSelector, APressWritesMidnightOfTheCellsOwnDay)
{
    struct Case {
        const char* name;
        int shownYear;
        int shownMonth;
        std::size_t cell;
        // The expected date ends with its weekday, counted from Sunday as 1.
        DateComponents picked;
    };
    const Calendar calendar("de_DE", "Europe/Berlin");
    // The 20th of March; a blank cell of February; and, mended, a blank cell of December keeps
    // its own year instead of jumping to December of the shown year.
    for (const auto& [name, year, month, cell, picked] :
         {Case{"day of the month", 2024, 3, 4 + 19, {2024, 3, 20, 4}},
          Case{"leading day", 2024, 3, 2, {2024, 2, 28, 4}},
          Case{"leading day of the year before", 2025, 1, 0, {2024, 12, 30, 2}}}) {
        OwnedDate date{at(calendar, year, month, 15, 14, 30)};
        DayCalendarSelector grid(date.binding(), calendar);
        // The index is turned into the cell's own date before the press. For March 2024 the blanks
        // stand for 26 to 29 February, so cell 2 is the 28th, and cell 4 + 19 = 23 is 20 March.
        grid.press(grid.days().at(cell).day);
        EXPECT_EQ(calendar.components(date.value), picked) << name;
        EXPECT_EQ(calendar.startOfDay(date.value), date.value) << name << ": the time of day is not kept";
        // The cells are read again because the press may have changed the month: after a press on
        // a leading day the grid shows that day's month, where the day is a normal, selected cell.
        const auto shown = grid.days();
        const auto marked = std::find_if(shown.begin(), shown.end(), [](const DayCell& c) { return c.isSelected; });
        // Has to stop the test when nothing is selected, since the next line dereferences the
        // iterator.
        ASSERT_NE(marked, shown.end()) << name;
        EXPECT_EQ(marked->text, std::to_string(picked.day)) << name;
    }
}

TEST(DayCalendarSelector, GridsOfOtherLocalesAndMonths)
{
    struct Case {
        const char* locale;
        int year;
        int month;
        std::size_t blanks;
        std::size_t cells;
    };
    for (const auto& [locale, year, month, blanks, count] :
         {Case{"en_US", 2023, 10, 0, 31}, Case{"en_US", 2024, 4, 1, 31}, Case{"de_DE", 2024, 9, 6, 36},
          Case{"ja_JP", 2024, 2, 4, 33}}) {
        const Calendar calendar(locale, "Asia/Tokyo");
        OwnedDate date{at(calendar, year, month, 10)};
        // The grid ends with the last day of the month and is not padded to full weeks: September
        // 2024 under a Monday week has 6 + 30 = 36 cells, and February 2024 under a Sunday week 4
        // + 29 = 33.
        const auto cells = DayCalendarSelector(date.binding(), calendar).days();
        EXPECT_EQ(cells.size(), count) << locale << " " << year << "-" << month;
        const auto blank =
            std::count_if(cells.begin(), cells.end(), [](const DayCell& c) { return !c.isInShownMonth; });
        EXPECT_EQ(static_cast<std::size_t>(blank), blanks) << locale << " " << year << "-" << month;
    }
}

TEST(MonthYearCalendar, YearsOfRidersFourteenToAHundredNewestFirst)
{
    const Calendar calendar("en_US", "UTC");
    OwnedDate date{at(calendar, 1990, 3, 15)};
    MonthYearCalendar editor(date.binding(), calendar, [&] { return at(calendar, 2026, 12, 18); });
    const auto years = editor.yearsSelector();
    // Ages 14 to 100 in 2026 give the years 2012 down to 1926, and 2012 - 1926 + 1 = 87.
    ASSERT_EQ(years.size(), 87U);
    EXPECT_EQ(years.front().year, 2012);
    EXPECT_EQ(years.back().year, 1926);
    EXPECT_EQ(years.front().text, "2012");
    EXPECT_EQ(editor.scrollTarget(), 1990);

    // Opened on today's date: no year is highlighted and nothing scrolls.
    date.value = at(calendar, 2026, 12, 18);
    // The same editor sees the new date through its binding. 2026 is later than 2012, the newest
    // year listed, so there is no row to scroll to.
    EXPECT_EQ(editor.scrollTarget(), std::nullopt);
    const auto now = editor.yearsSelector();
    EXPECT_TRUE(std::none_of(now.begin(), now.end(), [](const YearCell& cell) { return cell.isSelected; }));
}

TEST(MonthYearCalendar, PicksKeepTheDayWithinTheTargetMonth)
{
    struct Case {
        const char* name;
        // Only the year, month and day are used to build the starting date, so the cases leave out
        // the weekday here.
        DateComponents from;
        int pickYear;  // 0: none
        int pickMonth; // 0: none
        DateComponents to;
    };
    // Mended: the day never carries into the next month (the platform's calendar would give
    // 2 March, 3 March and 1 March).
    for (const auto* zone : {"UTC", "America/New_York", "Asia/Tokyo"}) {
        const Calendar calendar("en_US", zone);
        for (const auto& [name, from, pickYear, pickMonth, to] :
             {Case{"31 January, leap year, to February", {2024, 1, 31}, 0, 2, {2024, 2, 29, 5}},
              Case{"31 January, common year, to February", {2023, 1, 31}, 0, 2, {2023, 2, 28, 3}},
              Case{"29 February to a common year", {2024, 2, 29}, 2023, 0, {2023, 2, 28, 3}},
              Case{"29 February to a leap year", {2024, 2, 29}, 1996, 0, {1996, 2, 29, 5}},
              Case{"31 March to April", {1990, 3, 31}, 0, 4, {1990, 4, 30, 2}},
              Case{"15 March to December", {1990, 3, 15}, 0, 12, {1990, 12, 15, 7}}}) {
            OwnedDate date{at(calendar, from.year, from.month, from.day, 15, 30)};
            MonthYearCalendar editor(date.binding(), calendar, [&] { return at(calendar, 2026, 12, 18); });
            if (pickYear != 0) {
                editor.pickYear(pickYear);
            }
            if (pickMonth != 0) {
                // Months are picked by name, and the list of names starts at 0, so month 2 is at
                // index 1.
                editor.pickMonth(calendar.monthSymbols().at(static_cast<std::size_t>(pickMonth - 1)));
            }
            // A day too large for the target month becomes that month's last day: 31 January 2024
            // moved to February gives the 29th, and in 2023 the 28th. A day that fits, such as 15
            // March moved to December, stays as it is.
            EXPECT_EQ(calendar.components(date.value), to) << name << " in " << zone;
            EXPECT_EQ(calendar.startOfDay(date.value), date.value) << name << ": 15:30 becomes midnight";
            const auto months = editor.monthSelector();
            EXPECT_EQ(std::count_if(months.begin(), months.end(), [](const MonthCell& c) { return c.isSelected; }), 1);
            EXPECT_TRUE(months.at(static_cast<std::size_t>(to.month - 1)).isSelected) << name;
        }
    }
}

TEST(MonthYearCalendar, AMonthNameTheCalendarDoesNotKnowChangesNothing)
{
    const Calendar calendar("de_DE", "UTC");
    OwnedDate date{at(calendar, 1990, 3, 15)};
    MonthYearCalendar editor(date.binding(), calendar, [&] { return at(calendar, 2026, 12, 18); });
    // The German calendar calls this month "März", so the English name matches no month.
    editor.pickMonth("March");
    // Checking the write count is stricter than comparing dates, because it also rules out writing
    // the old date back.
    EXPECT_EQ(date.writes, 0);
    EXPECT_EQ(editor.monthSelector().at(2).text, "März");
}

TEST(CustomCalendar, HeaderFollowsTheDateAndTheEditorOpensAfresh)
{
    const Calendar calendar("es_ES", "Europe/Madrid");
    OwnedDate date{at(calendar, 1990, 1, 15)};
    CustomCalendar picker(date.binding(), calendar, [&] { return at(calendar, 2026, 12, 18); });
    int announcements = 0;
    auto watch = picker.objectWillChange.sink([&](Reactive::Void) { ++announcements; });

    EXPECT_FALSE(picker.showMonthYearEditor.get());
    EXPECT_EQ(picker.headerMonth(), "Enero");
    EXPECT_EQ(picker.headerYear(), "1990");

    picker.toggleMonthYearEditor();
    picker.setMonthEditor(MonthYearCalendar::Editor::year);
    picker.monthYearEditor().pickYear(2001);
    EXPECT_TRUE(picker.showMonthYearEditor.get()) << "a pick leaves the editor open";
    EXPECT_EQ(picker.headerYear(), "2001");
    // The toggle, the editor change and the year pick come before this. Only a lower bound is
    // checked, so an action may announce more than once.
    EXPECT_GE(announcements, 3);

    // Closes the editor while it is on years; the next toggle opens it again, and it must come
    // back on months.
    picker.toggleMonthYearEditor();
    picker.toggleMonthYearEditor();
    EXPECT_EQ(picker.monthYearEditor().monthEditor(), MonthYearCalendar::Editor::month);
    picker.toggleMonthYearEditor();
    EXPECT_FALSE(picker.showMonthYearEditor.get());
    // Picking 2001 changed only the year of 15 January 1990, and the toggles that followed left
    // the date alone.
    EXPECT_EQ(calendar.components(date.value), (DateComponents{2001, 1, 15, 2}));
}

} // namespace
} // namespace VexloCalendar
