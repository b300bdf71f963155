/*
 * Offers month and year cells computed from the bound date and the clock, and turns a pick into a
 * new date. Both picks read the date's parts, replace one of them and end in write(), which fits
 * the day to the target month before it sets the binding.
 */
#include "Calendar/MonthYearCalendar.h"

#include <algorithm>
#include <utility>

namespace VexloCalendar {

namespace {

constexpr int youngestAge = 14;
constexpr int oldestAge = 100;

} // namespace

MonthYearCalendar::MonthYearCalendar(VexloComponents::Binding<Date> current, Calendar calendar, Clock now)
    : m_current(std::move(current)), m_calendar(std::move(calendar)), m_now(std::move(now))
{}

std::vector<MonthCell> MonthYearCalendar::monthSelector() const
{
    const auto current = m_current.get();
    std::vector<MonthCell> cells;
    for (const auto& month : m_calendar.monthSymbols()) {
        cells.push_back({month, m_calendar.capitalized(month), m_calendar.isMonth(month, current)});
    }
    return cells;
}

std::vector<YearCell> MonthYearCalendar::yearsSelector() const
{
    const auto now = m_now();
    // With a clock in 2025 the cells run from 2011 down to 1925, 87 years with both ends included.
    // If either end falls outside the calendar's range, the grid is empty.
    const auto newest = m_calendar.addingYears(-youngestAge, now);
    const auto oldest = m_calendar.addingYears(-oldestAge, now);
    if (!newest || !oldest) {
        return {};
    }
    const auto maximumYear = m_calendar.components(*newest).year;
    const auto minimumYear = m_calendar.components(*oldest).year;
    const auto current = m_current.get();
    std::vector<YearCell> cells;
    for (int year = maximumYear; year >= minimumYear; --year) {
        cells.push_back({year, std::to_string(year), m_calendar.isYear(year, current)});
    }
    return cells;
}

std::optional<int> MonthYearCalendar::scrollTarget() const
{
    const auto cells = yearsSelector();
    // At most one cell is selected, as each year appears once; a date whose year is outside the
    // range gives no target.
    const auto found = std::find_if(cells.begin(), cells.end(), [](const YearCell& cell) { return cell.isSelected; });
    return found != cells.end() ? std::optional<int>(found->year) : std::nullopt;
}

void MonthYearCalendar::pickYear(int year)
{
    const auto parts = m_calendar.components(m_current.get());
    write(year, parts.month, parts.day);
}

void MonthYearCalendar::pickMonth(std::string_view month)
{
    const auto months = m_calendar.monthSymbols();
    const auto found = std::find(months.begin(), months.end(), month);
    if (found == months.end()) {
        return;
    }
    const auto parts = m_calendar.components(m_current.get());
    // The position in the list gives the month number: the third symbol is at offset 2 and becomes
    // month 3.
    write(parts.year, static_cast<int>(found - months.begin()) + 1, parts.day);
}

void MonthYearCalendar::write(int year, int month, int day)
{
    const auto last = m_calendar.daysInMonth(year, month);
    // Calendar::date carries an excess day into the next month, so the day is cut first: 31 March
    // moved to April gives min(31, 30) = 30, not 1 May. When no date results, the binding is left
    // as it was.
    if (const auto date = m_calendar.date(year, month, std::min(day, last))) {
        m_current.set(*date);
    }
}

} // namespace VexloCalendar
