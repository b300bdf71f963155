#include "Domain/CalendarProtocol.h"

namespace VexloDomain {

IsoWeek IsoWeek::of(std::chrono::sys_days day)
{
    using namespace std::chrono;
    // The Thursday of the day's week decides the year.
    const weekday weekdayOfDay{day};
    const auto mondayOffset = days{(weekdayOfDay.c_encoding() + 6) % 7};
    const sys_days thursday = day - mondayOffset + days{3};
    const std::chrono::year thursdayYear = year_month_day{thursday}.year();
    const sys_days firstDay{thursdayYear / January / 1};
    const auto week = static_cast<int>((thursday - firstDay).count() / 7 + 1);
    return IsoWeek{static_cast<int>(thursdayYear), week};
}

IsoWeek VXCalendar::currentWeekOfYear() const
{
    return IsoWeek::of(std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
}

} // namespace VexloDomain
