/*
 * Answers a view's questions about the history's cells from one vector of rows. A new vector
 * enters through `setRows`, which leaves storing and announcing it to the base list, and `data`
 * then reads single texts and flags out of it by role. The role names are what QML delegates use
 * to reach those values.
 */
#include "HistoryCellList.h"

#include <utility>

namespace VexloHistory {

HistoryCellList::HistoryCellList(QObject* parent) : RowListModel(parent) {}

int HistoryCellList::rowCount(const QModelIndex& parent) const
{
    return countOf(m_rows, parent);
}

QVariant HistoryCellList::data(const QModelIndex& index, int role) const
{
    const auto* row = rowAt(m_rows, index);
    if (row == nullptr) {
        return {};
    }
    switch (role) {
    case TitleRole:
        return QString::fromStdString(row->cell.title);
    case DateTextRole:
        return QString::fromStdString(row->cell.dateText);
    case DurationTextRole:
        return QString::fromStdString(row->cell.durationText);
    case PointsTextRole:
        return QString::fromStdString(row->cell.pointsText);
    case UploadedRole:
        return row->cell.isUploaded;
    case SelectedRole:
        return row->selected;
    case RouteLineRole:
        // The text is empty both for a missing line and for an empty one; `HasRouteLineRole` tells
        // the two apart.
        return QString::fromStdString(row->cell.routeLine.value_or(std::string()));
    case HasRouteLineRole:
        return row->cell.routeLine.has_value();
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
    replaceRows(m_rows, std::move(rows));
}

} // namespace VexloHistory
