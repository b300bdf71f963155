#pragma once

#include <string>

#include "Calendar/Calendar.h"
#include "Calendar/DayCalendarSelector.h"
#include "Calendar/MonthYearCalendar.h"
#include "Components/Binding.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"

namespace VexloCalendar {

/// The calendar picker, for a date someone else owns (the rider's birth date): a header with the
/// month and year of the date that opens and closes the month and year editor, over the day
/// grid or, while the editor is open, the editor. The picker never writes the date itself: the
/// day grid and the editor write it through the binding.
///
/// To place it: make one with a binding to the date (`Binding<Date>::to(published)`, or a get and
/// set pair), hand it to `CustomCalendarModel` (Calendar/screens) and that model to the QML
/// component `CustomCalendar` (module VexloCalendar) as its `model`.
///
/// Thread contract: the main thread (the binding's owner's).
class CustomCalendar {
public:
    /// `calendar`: the rider's current calendar unless a test gives another; `now`: the clock of
    /// the editor's year range.
    explicit CustomCalendar(VexloComponents::Binding<Date> current, Calendar calendar = Calendar::current(),
                            MonthYearCalendar::Clock now = systemNow);
    CustomCalendar(const CustomCalendar&) = delete;
    CustomCalendar& operator=(const CustomCalendar&) = delete;

    /// Announces every write through the binding and every change of the editor's state.
    Reactive::ObservableObjectPublisher objectWillChange;
    /// A new picker shows the day grid.
    Reactive::Published<bool> showMonthYearEditor{objectWillChange, false};

    /// The bound date now.
    [[nodiscard]] Date current() const { return m_current.get(); }
    [[nodiscard]] const Calendar& calendar() const { return m_calendar; }
    /// The month name of the date, each word with a capital initial.
    [[nodiscard]] std::string headerMonth() const;
    /// The year's digits, without grouping.
    [[nodiscard]] std::string headerYear() const;

    /// Opens the editor (on its month grid) or closes it.
    void toggleMonthYearEditor();

    [[nodiscard]] DayCalendarSelector& dayGrid() { return m_dayGrid; }
    [[nodiscard]] MonthYearCalendar& monthYearEditor() { return m_monthYearEditor; }
    /// Chooses the editor's grid.
    void setMonthEditor(MonthYearCalendar::Editor editor);

    static Date systemNow();

private:
    VexloComponents::Binding<Date> announcing();

    VexloComponents::Binding<Date> m_current;
    Calendar m_calendar;
    DayCalendarSelector m_dayGrid;
    MonthYearCalendar m_monthYearEditor;
};

} // namespace VexloCalendar
