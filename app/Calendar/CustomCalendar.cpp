/*
 * Puts the day grid and the month and year editor over one bound date. Both get a binding that
 * reads the owner's date and, on a write, announces on objectWillChange before it passes the date
 * on. The header texts are worked out from the bound date on each call.
 */
#include "Calendar/CustomCalendar.h"

#include <utility>

namespace VexloCalendar {

// The bindings from announcing() capture this, so the picker must stay at its address, which the
// deleted copy operations ensure.
CustomCalendar::CustomCalendar(VexloComponents::Binding<Date> current, Calendar calendar, MonthYearCalendar::Clock now)
    : m_current(std::move(current)), m_calendar(std::move(calendar)), m_dayGrid(announcing(), m_calendar),
      m_monthYearEditor(announcing(), m_calendar, std::move(now))
{}

Date CustomCalendar::systemNow()
{
    return std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
}

VexloComponents::Binding<Date> CustomCalendar::announcing()
{
    // The grids write through the picker, so that its watchers hear of every pick.
    return {[this] { return m_current.get(); },
            [this](const Date& date) {
                objectWillChange.send();
                m_current.set(date);
            }};
}

std::string CustomCalendar::headerMonth() const
{
    const auto months = m_calendar.monthSymbols();
    // Months count from 1 and names from 0: month 3 reads index 2. A month of 0 would become a
    // huge index and give empty text.
    const auto month = static_cast<std::size_t>(m_calendar.components(current()).month - 1);
    return month < months.size() ? m_calendar.capitalized(months[month]) : std::string();
}

std::string CustomCalendar::headerYear() const
{
    return std::to_string(m_calendar.components(current()).year);
}

void CustomCalendar::toggleMonthYearEditor()
{
    const bool opening = !showMonthYearEditor.get();
    if (opening) {
        // Each opening starts the editor afresh, on its month grid.
        m_monthYearEditor.setMonthEditor(MonthYearCalendar::Editor::month);
    }
    showMonthYearEditor = opening;
}

void CustomCalendar::setMonthEditor(MonthYearCalendar::Editor editor)
{
    if (m_monthYearEditor.monthEditor() != editor) {
        objectWillChange.send();
        m_monthYearEditor.setMonthEditor(editor);
    }
}

} // namespace VexloCalendar
