#pragma once

#include <memory>
#include <vector>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "Calendar/CustomCalendar.h"
#include "CalendarCellList.h"
#include "DispatchQt/QtEdge.h"
#include "Reactive/AnyPublisher.h"
#include "Reactive/Never.h"
#include "Reactive/Void.h"

namespace VexloCalendar {

/// The calendar picker's Qt edge over `CustomCalendar`: the header's month and year, which face
/// shows, the weekday header and the three grids' cells, refreshed a turn after each pick. The
/// QML component `CustomCalendar` (module VexloCalendar) takes it as its `model`.
/// Thread contract: main thread only.
class CustomCalendarModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made with the picker it shows")
    Q_PROPERTY(QString headerMonth READ headerMonth NOTIFY headerMonthChanged)
    Q_PROPERTY(QString headerYear READ headerYear NOTIFY headerYearChanged)
    Q_PROPERTY(bool showMonthYearEditor READ showMonthYearEditor NOTIFY showMonthYearEditorChanged)
    Q_PROPERTY(VexloCalendar::CustomCalendarModel::Editor monthEditor READ monthEditor NOTIFY monthEditorChanged)
    Q_PROPERTY(QStringList daysOfWeek READ daysOfWeek NOTIFY daysOfWeekChanged)
    Q_PROPERTY(VexloCalendar::CalendarCellList* days READ days CONSTANT)
    Q_PROPERTY(VexloCalendar::CalendarCellList* months READ months CONSTANT)
    Q_PROPERTY(VexloCalendar::CalendarCellList* years READ years CONSTANT)
    /// The row of the year grid to bring into view: the date's year; -1 when the grid lacks it.
    Q_PROPERTY(int yearScrollIndex READ yearScrollIndex NOTIFY yearScrollIndexChanged)

public:
    enum Editor { Month = 0, Year = 1 };
    Q_ENUM(Editor)

    /// `dateChanges`: announcements of the date's owner (its objectWillChange), so that a date
    /// changed elsewhere shows too.
    CustomCalendarModel(std::shared_ptr<CustomCalendar> picker, Dispatch::Scheduler& main,
                        std::vector<Reactive::AnyPublisher<Reactive::Void, Reactive::Never>> dateChanges = {},
                        QObject* parent = nullptr);

    [[nodiscard]] QString headerMonth() const { return m_headerMonth; }
    [[nodiscard]] QString headerYear() const { return m_headerYear; }
    [[nodiscard]] bool showMonthYearEditor() const { return m_showMonthYearEditor; }
    [[nodiscard]] Editor monthEditor() const { return m_monthEditor; }
    [[nodiscard]] QStringList daysOfWeek() const { return m_daysOfWeek; }
    [[nodiscard]] CalendarCellList* days() { return &m_days; }
    [[nodiscard]] CalendarCellList* months() { return &m_months; }
    [[nodiscard]] CalendarCellList* years() { return &m_years; }
    [[nodiscard]] int yearScrollIndex() const { return m_yearScrollIndex; }

    Q_INVOKABLE void toggleMonthYearEditor();
    Q_INVOKABLE void setMonthEditor(VexloCalendar::CustomCalendarModel::Editor editor);
    Q_INVOKABLE void pressDay(int index);
    Q_INVOKABLE void pickMonth(int index);
    Q_INVOKABLE void pickYear(int index);

signals:
    void headerMonthChanged();
    void headerYearChanged();
    void showMonthYearEditorChanged();
    void monthEditorChanged();
    void daysOfWeekChanged();
    void yearScrollIndexChanged();

private:
    void refresh();

    std::shared_ptr<CustomCalendar> m_picker;
    std::vector<DayCell> m_dayCells;
    std::vector<MonthCell> m_monthCells;
    std::vector<YearCell> m_yearCells;
    QString m_headerMonth;
    QString m_headerYear;
    bool m_showMonthYearEditor = false;
    Editor m_monthEditor = Month;
    QStringList m_daysOfWeek;
    CalendarCellList m_days;
    CalendarCellList m_months;
    CalendarCellList m_years;
    int m_yearScrollIndex = -1;
    DispatchQt::QtEdge m_edge; // last
};

} // namespace VexloCalendar
