#pragma once

#include <vector>

#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace VexloCalendar {

/// The cells of one of the picker's grids (days, months or years), display-ready: the text, the
/// name a screen reader reads, and whether the cell is the picked one or a blank leading day. A new set of the same
/// length changes the rows in place; another length replaces them. Thread contract: main thread.
class CalendarCellList : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by CustomCalendarModel")

public:
    struct Cell {
        QString text;
        bool selected = false;
        /// A leading day of the previous month: a cell with no number.
        bool blank = false;
        /// What a screen reader reads: the text, or for a blank cell the day it picks ("February 28").
        QString accessibleName;

        friend bool operator==(const Cell&, const Cell&) = default;
    };

    enum Role { TextRole = Qt::UserRole + 1, SelectedRole, BlankRole, AccessibleNameRole };

    using QAbstractListModel::QAbstractListModel;

    void setCells(std::vector<Cell> cells);
    [[nodiscard]] const std::vector<Cell>& cells() const { return m_cells; }

    [[nodiscard]] int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    std::vector<Cell> m_cells;
};

} // namespace VexloCalendar
