#pragma once

#include <string>
#include <vector>

#include "Calendar/Calendar.h"
#include "Components/Binding.h"

namespace VexloCalendar {

/// One cell of the day grid.
struct DayCell {
    /// Midnight of the day the cell stands for.
    Date day;
    /// The day number, or empty for a leading day of the previous month (a blank cell).
    std::string text;
    /// Same day and month as the picker's date (never a leading day).
    bool isSelected = false;
    bool isInShownMonth = false;

    friend bool operator==(const DayCell&, const DayCell&) = default;
};

/// The day page of the calendar picker: the weekday header and the cells of the month of the
/// bound date (the leading days of the previous month, then every day of the month). Pressing a
/// cell makes its day the date, at midnight. Nothing is kept: every read follows the binding.
/// Mend: a leading day keeps its own month and year (30 December 2024 before January 2025), so a
/// pick never lands in another year.
/// Thread contract: the binding's owner's thread.
class DayCalendarSelector {
public:
    DayCalendarSelector(VexloComponents::Binding<Date> current, Calendar calendar);

    /// The short weekday names, the calendar's first weekday first.
    [[nodiscard]] std::vector<std::string> daysOfWeek() const;
    [[nodiscard]] std::vector<DayCell> days() const;
    /// Writes midnight of `day` (a cell's day) into the binding.
    void press(Date day);

private:
    VexloComponents::Binding<Date> m_current;
    Calendar m_calendar;
};

} // namespace VexloCalendar
