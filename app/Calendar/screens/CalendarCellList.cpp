/*
 * Serves a flat list of cells to QML views and tells them of a new set in the smallest way that
 * fits: nothing when equal, changed rows when the length is the same, a reset otherwise.
 */
#include "CalendarCellList.h"

#include <utility>

namespace VexloCalendar {

void CalendarCellList::setCells(std::vector<Cell> cells)
{
    if (cells == m_cells) {
        return;
    }
    if (cells.size() != m_cells.size()) {
        beginResetModel();
        m_cells = std::move(cells);
        endResetModel();
        return;
    }
    m_cells = std::move(cells);
    // Two empty lists are equal and have already returned, so there is at least one row here and
    // the last index is valid.
    emit dataChanged(index(0), index(static_cast<int>(m_cells.size()) - 1));
}

int CalendarCellList::rowCount(const QModelIndex& parent) const
{
    // Rows have no children, so a valid parent has a count of 0.
    return parent.isValid() ? 0 : static_cast<int>(m_cells.size());
}

QVariant CalendarCellList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) {
        return {};
    }
    const auto& cell = m_cells.at(static_cast<std::size_t>(index.row()));
    switch (role) {
    case TextRole:
        return cell.text;
    case SelectedRole:
        return cell.selected;
    case BlankRole:
        return cell.blank;
    case AccessibleNameRole:
        return cell.accessibleName;
    default:
        return {};
    }
}

QHash<int, QByteArray> CalendarCellList::roleNames() const
{
    return {
        {TextRole, "text"}, {SelectedRole, "selected"}, {BlankRole, "blank"}, {AccessibleNameRole, "accessibleName"}};
}

} // namespace VexloCalendar
