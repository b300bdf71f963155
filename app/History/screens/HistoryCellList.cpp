#include "HistoryCellList.h"

#include <utility>

namespace VexloHistory {

HistoryCellList::HistoryCellList(QObject* parent) : QAbstractListModel(parent) {}

int HistoryCellList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant HistoryCellList::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const auto& row = m_rows[static_cast<std::size_t>(index.row())];
    switch (role) {
    case TitleRole:
        return QString::fromStdString(row.cell.title);
    case DateTextRole:
        return QString::fromStdString(row.cell.dateText);
    case DurationTextRole:
        return QString::fromStdString(row.cell.durationText);
    case PointsTextRole:
        return QString::fromStdString(row.cell.pointsText);
    case UploadedRole:
        return row.cell.isUploaded;
    case SelectedRole:
        return row.selected;
    case RouteLineRole:
        return QString::fromStdString(row.cell.routeLine.value_or(std::string()));
    case HasRouteLineRole:
        return row.cell.routeLine.has_value();
    default:
        return {};
    }
}

QHash<int, QByteArray> HistoryCellList::roleNames() const
{
    return {{TitleRole, "title"},           {DateTextRole, "dateText"},        {DurationTextRole, "durationText"},
            {PointsTextRole, "pointsText"}, {UploadedRole, "uploaded"},        {SelectedRole, "selected"},
            {RouteLineRole, "routeLine"},   {HasRouteLineRole, "hasRouteLine"}};
}

void HistoryCellList::setRows(std::vector<Row> rows)
{
    if (rows.size() != m_rows.size()) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        return;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] != m_rows[i]) {
            m_rows[i] = std::move(rows[i]);
            const auto at = index(static_cast<int>(i));
            emit dataChanged(at, at);
        }
    }
}

} // namespace VexloHistory
