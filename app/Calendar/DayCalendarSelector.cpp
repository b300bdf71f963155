/*
 * Lays out the grid for the month of the bound date, leading days first, and writes a pressed day
 * back through the same binding. Each call to days() reads the date once, so all its cells agree
 * on one month and one selection.
 */
#include "Calendar/DayCalendarSelector.h"

#include <utility>

#include "Calendar/DateCalendar.h"

namespace VexloCalendar {

DayCalendarSelector::DayCalendarSelector(VexloComponents::Binding<Date> current, Calendar calendar)
    : m_current(std::move(current)), m_calendar(std::move(calendar))
{}

std::vector<std::string> DayCalendarSelector::daysOfWeek() const
{
    return m_calendar.orderedShortWeekdaySymbols();
}

std::vector<DayCell> DayCalendarSelector::days() const
{
    const auto current = m_current.get();
    const auto shownMonth = m_calendar.components(current).month;
    std::vector<DayCell> cells;
    for (const auto day : DateCalendar::leadingDaysOfMonth(current, m_calendar)) {
        cells.push_back({day, {}, false, false});
    }
    for (const auto day : DateCalendar::daysOfMonth(current, m_calendar)) {
        const auto parts = m_calendar.components(day);
        // startOfMonth falls back to the date itself when the 1st has no midnight, and the count
        // could then run into the next month; such days become blank cells.
        const bool inShownMonth = parts.month == shownMonth;
        cells.push_back({day, inShownMonth ? std::to_string(parts.day) : std::string(),
                         inShownMonth && m_calendar.isSameDayAndMonth(day, current), inShownMonth});
    }
    return cells;
}

void DayCalendarSelector::press(Date day)
{
    m_current.set(m_calendar.startOfDay(day));
}

} // namespace VexloCalendar
