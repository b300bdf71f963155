/*
 * Serves one row of tiles to QML as a flat list: `roleNames` gives each role the name a delegate
 * reads, `data` turns the role back into the tile's field, and `setTiles` swaps the whole row in
 * one reset.
 */
#include "SummaryTileList.h"

#include <utility>

namespace VexloHistory {

SummaryTileList::SummaryTileList(std::vector<SummaryTiles::MetricLabel> tiles, QObject* parent)
    : QAbstractListModel(parent), m_tiles(std::move(tiles))
{}

void SummaryTileList::setTiles(std::vector<SummaryTiles::MetricLabel> tiles)
{
    // A reset makes views build their delegates anew, so an equal row must not reach it.
    if (tiles == m_tiles) {
        return;
    }
    beginResetModel();
    m_tiles = std::move(tiles);
    endResetModel();
}

int SummaryTileList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_tiles.size());
}

QVariant SummaryTileList::data(const QModelIndex& index, int role) const
{
    // Also turns away a row past the end and another model's index, which keeps the unchecked
    // subscript below in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const auto& tile = m_tiles[static_cast<std::size_t>(index.row())];
    switch (role) {
    case ValueRole:
        return QString::fromStdString(tile.value);
    case IconNameRole:
        return QString::fromStdString(tile.iconName);
    case CaptionKeyRole:
        return QString::fromStdString(tile.captionKey);
    case CaptionOpacityRole:
        return tile.captionOpacity;
    case SpacingRole:
        return tile.spacing;
    case HeightRole:
        return tile.height;
    case FillsWidthRole:
        return tile.fillsWidth;
    default:
        return {};
    }
}

QHash<int, QByteArray> SummaryTileList::roleNames() const
{
    // `HeightRole` goes out as `heightComponent`, the one name here that differs from its role's.
    return {{ValueRole, "value"},           {IconNameRole, "iconName"},
            {CaptionKeyRole, "captionKey"}, {CaptionOpacityRole, "captionOpacity"},
            {SpacingRole, "spacing"},       {HeightRole, "heightComponent"},
            {FillsWidthRole, "fillsWidth"}};
}

} // namespace VexloHistory
