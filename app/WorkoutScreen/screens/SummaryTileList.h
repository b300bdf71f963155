#pragma once

#include <vector>

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include "WorkoutScreen/SummaryTiles.h"

namespace VexloWorkoutScreen {

/// One row of a finished ride's tiles, in order, each with its value text, icon, caption key and
/// label look. Fixed once made. Thread contract: main thread.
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

private:
    std::vector<SummaryTiles::MetricLabel> m_tiles;
};

} // namespace VexloWorkoutScreen
