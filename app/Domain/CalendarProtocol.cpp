/*
 * Reads ISO weeks off moments: days and the clock's current time both end in one conversion, which
 * asks an ISO 8601 calendar in a given time zone.
 */
#include "Domain/CalendarProtocol.h"

#include "Foundation/Calendar.h"

namespace VexloDomain {

IsoWeek IsoWeek::of(std::chrono::sys_days day)
{
    return at(std::chrono::sys_time<std::chrono::days>{day}, Foundation::TimeZone::utc());
}

IsoWeek IsoWeek::at(Foundation::Date instant, const Foundation::TimeZone& timeZone)
{
    const auto calendar = Foundation::Calendar::iso8601(timeZone);
    // The week-based year, not the calendar year: Friday 1 January 2027 gives year 2026, week 53.
    return IsoWeek{calendar.component(Foundation::CalendarComponent::yearForWeekOfYear, instant),
                   calendar.component(Foundation::CalendarComponent::weekOfYear, instant)};
}

VXCalendar::VXCalendar(Foundation::TimeZone timeZone) : m_timeZone(std::move(timeZone)) {}

IsoWeek VXCalendar::currentWeekOfYear() const
{
    return IsoWeek::at(std::chrono::system_clock::now(), m_timeZone);
}

} // namespace VexloDomain
