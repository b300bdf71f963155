#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Calendar/Calendar.h"
#include "Components/Binding.h"

namespace VexloCalendar {

struct MonthCell {
    /// The calendar's month symbol, as it writes it.
    std::string month;
    /// The name shown: each word with a capital initial.
    std::string text;
    bool isSelected = false;

    friend bool operator==(const MonthCell&, const MonthCell&) = default;
};

struct YearCell {
    int year = 0;
    /// The year's digits, without grouping.
    std::string text;
    bool isSelected = false;

    friend bool operator==(const YearCell&, const YearCell&) = default;
};

/// The month and year page of the calendar picker: the twelve months, and the years of riders 14
/// to 100 years old, newest first. A tap moves the bound date to that month or year at once,
/// keeping its day of the month, at midnight. Mend: a day the target month lacks becomes that
/// month's last day (31 January to February gives 29 February in a leap year, 29 February to a
/// common year gives 28 February), so a pick never overflows into another month.
/// Thread contract: the binding's owner's thread.
class MonthYearCalendar {
public:
    enum class Editor { month = 0, year = 1 };
    using Clock = std::function<Date()>;

    /// `now` tells the current moment (the year range moves on with it).
    MonthYearCalendar(VexloComponents::Binding<Date> current, Calendar calendar, Clock now);

    [[nodiscard]] Editor monthEditor() const { return m_monthEditor; }
    void setMonthEditor(Editor editor) { m_monthEditor = editor; }

    [[nodiscard]] std::vector<MonthCell> monthSelector() const;
    /// From the newest year (this year − 14) down to the oldest (this year − 100).
    [[nodiscard]] std::vector<YearCell> yearsSelector() const;
    /// The year cell to scroll to: the date's year when the grid holds it.
    [[nodiscard]] std::optional<int> scrollTarget() const;

    void pickYear(int year);
    /// `month` is one of the calendar's month symbols; another text changes nothing.
    void pickMonth(std::string_view month);

private:
    void write(int year, int month, int day);

    VexloComponents::Binding<Date> m_current;
    Calendar m_calendar;
    Clock m_now;
    Editor m_monthEditor = Editor::month;
};

} // namespace VexloCalendar
