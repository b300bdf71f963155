#include "CadenceZonesModel.h"

namespace VexloCatalogue {

CadenceZonesModel::CadenceZonesModel(QObject* parent) : QAbstractListModel(parent) {}

int CadenceZonesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant CadenceZonesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) {
        return {};
    }
    const auto& row = m_rows[std::size_t(index.row())];
    switch (role) {
    case LabelRole:
        return QString::fromStdString(row.label);
    case TimeRole:
        return QString::fromStdString(row.time);
    case CadenceRole:
        return QString::fromStdString(row.cadence);
    case ColorNameRole:
        // The theme has five zone colours; a zone outside them takes the nearest.
        return QStringLiteral("zone%1").arg(std::clamp<qint64>(row.zone, 0, 4) + 1);
    default:
        return {};
    }
}

QHash<int, QByteArray> CadenceZonesModel::roleNames() const
{
    return {{LabelRole, "label"}, {TimeRole, "time"}, {CadenceRole, "cadence"}, {ColorNameRole, "colorName"}};
}

void CadenceZonesModel::setRows(std::vector<CadenceZones::Row> rows)
{
    if (rows == m_rows) {
        return;
    }
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    emit countChanged();
}

} // namespace VexloCatalogue
