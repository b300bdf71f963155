#pragma once

#include <optional>
#include <utility>

#include "Foundation/Calendar.h"
#include "Foundation/Dates.h"

namespace VexloProfile {

/// The birth-date field's plain editor: a date in, a date out, as day, month and year pickers.
/// The calendar picker takes its place where it is built; both write the same date. A day the
/// new month lacks becomes that month's last day (31 January to February gives the 28th or
/// 29th), so a pick never moves into another month or year; the time of day is kept.
/// Thread contract: pure functions; any thread.
class BirthdayField {
public:
    struct Parts {
        int year = 1970;
        int month = 1;
        int day = 1;
        friend bool operator==(const Parts&, const Parts&) = default;
    };
    /// The years a rider's birth can be picked in: ages 14 to 100 at `now`.
    struct Years {
        int first = 0;
        int last = 0;
    };

    explicit BirthdayField(Foundation::Calendar calendar = Foundation::Calendar::current())
        : m_calendar(std::move(calendar))
    {}

    [[nodiscard]] Parts parts(Foundation::Date date) const;
    /// `date` with one part replaced; none when the calendar cannot build it.
    [[nodiscard]] std::optional<Foundation::Date> withYear(Foundation::Date date, int year) const;
    [[nodiscard]] std::optional<Foundation::Date> withMonth(Foundation::Date date, int month) const;
    [[nodiscard]] std::optional<Foundation::Date> withDay(Foundation::Date date, int day) const;
    /// The days of `date`'s month.
    [[nodiscard]] int daysInMonth(Foundation::Date date) const;
    [[nodiscard]] Years years(Foundation::Date now) const;
    /// Whether `date` falls on a later day than `now`.
    [[nodiscard]] bool isAfterToday(Foundation::Date date, Foundation::Date now) const;

private:
    [[nodiscard]] std::optional<Foundation::Date> with(Foundation::Date date, Parts parts) const;

    Foundation::Calendar m_calendar;
};

} // namespace VexloProfile
