/*
 * Builds the days of a month grid from one anchor, the first of the month: whole days are counted
 * forward from it for the month and backward for the columns before it. A day the calendar cannot
 * give is left out, so a list may be shorter than its count.
 */
#include "Calendar/DateCalendar.h"

namespace VexloCalendar::DateCalendar {

Date startOfMonth(Date date, const Calendar& calendar)
{
    const auto parts = calendar.components(date);
    return calendar.date(parts.year, parts.month, 1).value_or(date);
}

std::vector<Date> daysOfMonth(Date date, const Calendar& calendar)
{
    const auto start = startOfMonth(date, calendar);
    const auto parts = calendar.components(start);
    const auto count = calendar.daysInMonth(parts.year, parts.month);
    std::vector<Date> days;
    days.reserve(static_cast<std::size_t>(count));
    for (int day = 1; day <= count; ++day) {
        if (const auto next = calendar.addingDays(day - 1, start)) {
            days.push_back(*next);
        }
    }
    return days;
}

std::vector<Date> leadingDaysOfMonth(Date date, const Calendar& calendar)
{
    const auto start = startOfMonth(date, calendar);
    const auto weekday = calendar.components(start).weekday;
    // The + 7 keeps the remainder from being negative: a 1st on Sunday (1) in weeks that begin on
    // Monday (2) gives (1 - 2 + 7) % 7 = 6.
    const auto count = (weekday - calendar.firstWeekday() + 7) % 7;
    std::vector<Date> days;
    days.reserve(static_cast<std::size_t>(count));
    for (int back = count; back >= 1; --back) {
        if (const auto day = calendar.addingDays(-back, start)) {
            days.push_back(*day);
        }
    }
    return days;
}

} // namespace VexloCalendar::DateCalendar
