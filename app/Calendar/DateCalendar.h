#pragma once

#include <vector>

#include "Calendar/Calendar.h"

/// The month helpers of the calendar views: every one computes in the calendar it is given.
namespace VexloCalendar::DateCalendar {

/// Midnight of the 1st of the month of `date`.
[[nodiscard]] Date startOfMonth(Date date, const Calendar& calendar);
/// Midnight of every day of the month of `date`, the 1st first.
[[nodiscard]] std::vector<Date> daysOfMonth(Date date, const Calendar& calendar);
/// The days of the previous month that fill the first week's columns before the 1st (0 to 6,
/// earliest first), so that the 1st falls under its own weekday in a grid that begins with the
/// calendar's first weekday.
[[nodiscard]] std::vector<Date> leadingDaysOfMonth(Date date, const Calendar& calendar);

} // namespace VexloCalendar::DateCalendar
