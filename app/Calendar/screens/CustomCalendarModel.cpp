/*
 * Turns the picker's state into Qt properties and three list models, and row presses back into
 * picks. refresh() recomputes everything and keeps the picker's own cells beside the display
 * cells, so that a row number from QML finds its date, month symbol or year. The press and pick
 * methods leave the shown values alone: they write through the picker, whose announcement brings
 * the next refresh().
 */
#include "CustomCalendarModel.h"

#include <utility>

#include "DispatchQt/PropertyUpdates.h"

namespace VexloCalendar {

namespace {

QString text(const std::string& value)
{
    return QString::fromStdString(value);
}

} // namespace

CustomCalendarModel::CustomCalendarModel(
    std::shared_ptr<CustomCalendar> picker, Dispatch::Scheduler& main,
    std::vector<Reactive::AnyPublisher<Reactive::Void, Reactive::Never>> dateChanges, QObject* parent)
    : QObject(parent), m_picker(std::move(picker)), m_edge(main)
{
    // Fills the properties and lists at once, so that a view bound before the first announcement
    // has content.
    refresh();
    // The picker's own announcements join the caller's, so picks and editor changes show even when
    // no others are given. They are sent before the new value is written, so a refresh run inside
    // the announcement would still read the old date.
    dateChanges.push_back(m_picker->objectWillChange);
    m_edge.refreshOn(dateChanges, [this] { refresh(); });
}

void CustomCalendarModel::refresh()
{
    auto& picker = *m_picker;
    DispatchQt::PropertyUpdates updates(this);
    updates.assign(m_headerMonth, text(picker.headerMonth()), &CustomCalendarModel::headerMonthChanged);
    updates.assign(m_headerYear, text(picker.headerYear()), &CustomCalendarModel::headerYearChanged);
    updates.assign(m_showMonthYearEditor, picker.showMonthYearEditor.get(),
                   &CustomCalendarModel::showMonthYearEditorChanged);
    updates.assign(m_monthEditor,
                   picker.monthYearEditor().monthEditor() == MonthYearCalendar::Editor::year ? Year : Month,
                   &CustomCalendarModel::monthEditorChanged);
    QStringList daysOfWeek;
    for (const auto& name : picker.dayGrid().daysOfWeek()) {
        daysOfWeek.append(text(name));
    }
    updates.assign(m_daysOfWeek, std::move(daysOfWeek), &CustomCalendarModel::daysOfWeekChanged);

    // The display cells are built in the same order and number as m_dayCells; pressDay() relies on
    // this to map a row to its day.
    m_dayCells = picker.dayGrid().days();
    const auto& calendar = picker.calendar();
    const auto monthNames = calendar.monthSymbols();
    std::vector<CalendarCellList::Cell> days;
    for (const auto& cell : m_dayCells) {
        auto name = text(cell.text);
        if (!cell.isInShownMonth) {
            // A blank cell still picks its own day: a screen reader names it.
            const auto components = calendar.components(cell.day);
            name = text(calendar.capitalized(monthNames.at(static_cast<std::size_t>(components.month - 1)))) +
                   QLatin1Char(' ') + QString::number(components.day);
        }
        days.push_back({text(cell.text), cell.isSelected, !cell.isInShownMonth, name});
    }
    m_monthCells = picker.monthYearEditor().monthSelector();
    std::vector<CalendarCellList::Cell> months;
    for (const auto& cell : m_monthCells) {
        months.push_back({text(cell.text), cell.isSelected, false, text(cell.text)});
    }
    m_yearCells = picker.monthYearEditor().yearsSelector();
    std::vector<CalendarCellList::Cell> years;
    // Stays -1 when no year is selected. Years run downward, so with 2011 as the newest, a date in
    // 2000 gives row 11.
    int yearScrollIndex = -1;
    for (std::size_t index = 0; index < m_yearCells.size(); ++index) {
        const auto& cell = m_yearCells[index];
        years.push_back({text(cell.text), cell.isSelected, false, text(cell.text)});
        if (cell.isSelected) {
            yearScrollIndex = static_cast<int>(index);
        }
    }
    // The rows go in before the scroll index is assigned, so a view told of a new index already
    // has the row.
    m_days.setCells(std::move(days));
    m_months.setCells(std::move(months));
    m_years.setCells(std::move(years));
    updates.assign(m_yearScrollIndex, yearScrollIndex, &CustomCalendarModel::yearScrollIndexChanged);
}

void CustomCalendarModel::toggleMonthYearEditor()
{
    m_picker->toggleMonthYearEditor();
}

void CustomCalendarModel::setMonthEditor(Editor editor)
{
    m_picker->setMonthEditor(editor == Year ? MonthYearCalendar::Editor::year : MonthYearCalendar::Editor::month);
}

void CustomCalendarModel::pressDay(int index)
{
    // The sign is tested before the cast, which would turn -1 into a huge number; a row outside
    // the last refresh's cells does nothing.
    if (index >= 0 && static_cast<std::size_t>(index) < m_dayCells.size()) {
        m_picker->dayGrid().press(m_dayCells[static_cast<std::size_t>(index)].day);
    }
}

void CustomCalendarModel::pickMonth(int index)
{
    if (index >= 0 && static_cast<std::size_t>(index) < m_monthCells.size()) {
        // Passes the calendar's symbol, not the shown text: the picker compares exactly, so a
        // capitalized "Mayo" would not match the symbol "mayo".
        m_picker->monthYearEditor().pickMonth(m_monthCells[static_cast<std::size_t>(index)].month);
    }
}

void CustomCalendarModel::pickYear(int index)
{
    if (index >= 0 && static_cast<std::size_t>(index) < m_yearCells.size()) {
        m_picker->monthYearEditor().pickYear(m_yearCells[static_cast<std::size_t>(index)].year);
    }
}

} // namespace VexloCalendar
