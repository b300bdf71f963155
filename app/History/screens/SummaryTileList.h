#pragma once

#include <vector>

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include "History/SummaryTiles.h"

namespace VexloHistory {

/// One row of a stored activity's tiles, in order, each with its value text, icon, caption key and
/// label look. Thread contract: main thread.
class SummaryTileList : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the summary's model")

public:
    enum Role {
        ValueRole = Qt::UserRole + 1,
        IconNameRole,
        CaptionKeyRole,
        CaptionOpacityRole,
        SpacingRole,
        HeightRole,
        FillsWidthRole,
    };

    explicit SummaryTileList(std::vector<SummaryTiles::MetricLabel> tiles, QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] const std::vector<SummaryTiles::MetricLabel>& tiles() const { return m_tiles; }
    /// Shows `tiles` instead; nothing happens when they are the same.
    void setTiles(std::vector<SummaryTiles::MetricLabel> tiles);

private:
    std::vector<SummaryTiles::MetricLabel> m_tiles;
};

} // namespace VexloHistory
