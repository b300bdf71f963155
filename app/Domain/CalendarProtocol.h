#pragma once

#include <chrono>

namespace VexloDomain {

/// An ISO 8601 week: weeks start on Monday and week 1 holds the year's first Thursday, so the
/// days around New Year may belong to the week of the other year.
struct IsoWeek {
    int year = 0;
    int week = 0;

    /// The week of `day`.
    static IsoWeek of(std::chrono::sys_days day);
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

/// The current week of the system clock, in UTC. Thread contract: any thread.
class VXCalendar final : public CalendarProtocol {
public:
    [[nodiscard]] IsoWeek currentWeekOfYear() const override;
};

} // namespace VexloDomain
