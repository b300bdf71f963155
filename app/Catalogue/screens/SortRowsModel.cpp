/*
 * Presents the sort selector's rows to a list view, turning their strings and icon into Qt values
 * at each read. Rows arrive as a whole through `setRows`, which refreshes them in place or resets
 * the model.
 */
#include "SortRowsModel.h"

namespace VexloCatalogue {

SortRowsModel::SortRowsModel(QObject* parent) : QAbstractListModel(parent) {}

SortRowsModel::~SortRowsModel() = default;

int SortRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SortRowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size())) {
        return {};
    }
    const auto& row = m_rows[std::size_t(index.row())];
    switch (role) {
    case NameKeyRole:
        return QString::fromStdString(row.nameKey);
    case SortKeyRole:
        return QString::fromStdString(row.sortKey);
    case TickedRole:
        return row.ticked;
    case IconNameRole:
        return iconName(row.icon);
    case TypeOrderRole:
        return row.typeOrder;
    default:
        return {};
    }
}

QHash<int, QByteArray> SortRowsModel::roleNames() const
{
    return {{NameKeyRole, "nameKey"},
            {SortKeyRole, "sortKey"},
            {TickedRole, "ticked"},
            {IconNameRole, "iconName"},
            {TypeOrderRole, "typeOrder"}};
}

void SortRowsModel::setRows(std::vector<SelectorSortBy::Row> rows)
{
    // An equal count keeps the model's structure, so a tick that moves to another row is reported
    // as changed data and the view need not rebuild its list. No roles are named in the signal,
    // which tells the view that all of them may have changed.
    if (rows.size() == m_rows.size()) {
        m_rows = std::move(rows);
        if (!m_rows.empty()) {
            emit dataChanged(index(0), index(int(m_rows.size()) - 1));
        }
        return;
    }
    // `dataChanged` cannot express a different number of rows, so the swap happens inside a reset.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

QString SortRowsModel::iconName(SelectorSortBy::RowIcon icon)
{
    switch (icon) {
    case SelectorSortBy::RowIcon::up:
        return QStringLiteral("arrow.up");
    case SelectorSortBy::RowIcon::down:
        return QStringLiteral("arrow.down");
    case SelectorSortBy::RowIcon::upDown:
        return QStringLiteral("arrow.up.arrow.down");
    }
    // Reached just for a value outside the three named icons, which then gives an empty name.
    return {};
}

} // namespace VexloCatalogue
