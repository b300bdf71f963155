#pragma once

#include <chrono>

#include "Foundation/Dates.h"
#include "Foundation/TimeZone.h"

namespace VexloDomain {

/// An ISO 8601 week: weeks start on Monday and week 1 holds the year's first Thursday, so the
/// days around New Year may belong to the week of the other year.
struct IsoWeek {
    int year = 0;
    int week = 0;

    /// The week of `day`.
    static IsoWeek of(std::chrono::sys_days day);
    /// The week of the day that `instant` falls on in `timeZone` (a ride just after Monday
    /// midnight in Tokyo is in the new week, though it is still Sunday in UTC).
    static IsoWeek at(Foundation::Date instant, const Foundation::TimeZone& timeZone);
    /// One integer per week, ordered and unique across years (year * 100 + week).
    [[nodiscard]] long long key() const { return static_cast<long long>(year) * 100 + week; }

    friend bool operator==(const IsoWeek&, const IsoWeek&) = default;
};

/// Tells the current week. Thread contract: any thread.
class CalendarProtocol {
public:
    virtual ~CalendarProtocol() = default;
    [[nodiscard]] virtual IsoWeek currentWeekOfYear() const = 0;
};

/// The current week of the system clock on the rider's calendar day: the time zone is the
/// process's (the rider's) unless one is given. Thread contract: any thread.
class VXCalendar final : public CalendarProtocol {
public:
    explicit VXCalendar(Foundation::TimeZone timeZone = Foundation::TimeZone::current());
    [[nodiscard]] IsoWeek currentWeekOfYear() const override;

private:
    Foundation::TimeZone m_timeZone;
};

} // namespace VexloDomain
