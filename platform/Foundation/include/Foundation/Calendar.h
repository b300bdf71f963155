#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Foundation/Dates.h"
#include "Foundation/FoundationExport.h"
#include "Foundation/Locale.h"
#include "Foundation/TimeZone.h"

namespace Foundation {

/// Fields of a date in a calendar. Weekdays count 1 (Sunday) to 7 (Saturday); months 1 to 12.
enum class CalendarComponent {
    year,
    month,
    day,
    hour,
    minute,
    second,
    weekday,
    weekOfYear,        ///< week number by the calendar's first weekday and minimum days in the first week
    yearForWeekOfYear, ///< the year that week belongs to (31 Dec 2024 is week 1 of 2025 in ISO terms)
    weekOfMonth,
};

/// Some fields of a date; absent ones take their lowest value when a date is built.
struct FOUNDATION_EXPORT DateComponents {
    std::optional<int> year;
    std::optional<int> month;
    std::optional<int> day;
    std::optional<int> hour;
    std::optional<int> minute;
    std::optional<int> second;

    friend bool operator==(const DateComponents&, const DateComponents&) = default;
};

/// The Gregorian calendar of a locale in a time zone, through ICU: week rules (first weekday,
/// minimum days in the first week) come from the locale unless set. `iso8601` numbers weeks as
/// ISO 8601 does (Monday first, the week holding 4 January is week 1).
/// Thread contract: a value type; a const instance may be used from several threads.
class FOUNDATION_EXPORT Calendar {
public:
    Calendar(Locale locale, TimeZone timeZone);
    /// The current locale in the current time zone.
    static Calendar current();
    static Calendar iso8601(TimeZone timeZone = TimeZone::utc());

    const Locale& locale() const { return m_locale; }
    const TimeZone& timeZone() const { return m_timeZone; }

    /// 1 (Sunday) to 7 (Saturday).
    int firstWeekday() const;
    void setFirstWeekday(int weekday);
    /// 1 to 7: how many days of a new year the first week must hold.
    int minimumDaysInFirstWeek() const;
    void setMinimumDaysInFirstWeek(int days);

    /// The seven short weekday names of the locale, Sunday first ("Sun", "Mon", ...).
    std::vector<std::string> shortWeekdaySymbols() const;
    /// The twelve full month names of the locale, January first, in their standalone form.
    std::vector<std::string> monthSymbols() const;

    int component(CalendarComponent component, Date date) const;
    /// Year, month, day, hour, minute and second of the date.
    DateComponents dateComponents(Date date) const;
    /// The date the components name; none when they name none (month 13, day 0 of ...).
    std::optional<Date> date(const DateComponents& components) const;
    /// Midnight that starts the date's day.
    Date startOfDay(Date date) const;
    /// The date moved by `value` of the component (days, months, ...), without wrapping into the
    /// neighbouring fields; none when the result is out of range.
    std::optional<Date> dateByAdding(CalendarComponent component, int value, Date date) const;
    /// Number of days in the date's month (28 to 31).
    int numberOfDaysInMonth(Date date) const;

private:
    friend class CalendarAccess;

    Locale m_locale;
    TimeZone m_timeZone;
    std::optional<int> m_firstWeekday;
    std::optional<int> m_minimumDaysInFirstWeek;
};

} // namespace Foundation
