#pragma once

#include <vector>

#include <QtQml/qqmlregistration.h>

#include "History/HistoryViewModel.h"
#include "RowListModel.h"

namespace VexloHistory {

/// The history's cells in list order, each with its texts, its route line and whether it is ticked
/// for removal.
/// Thread contract: main thread.
class HistoryCellList : public VexloHistory::RowListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the history's screen model")

public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        DateTextRole,
        DurationTextRole,
        PointsTextRole,
        UploadedRole,
        SelectedRole,
        /// The encoded route line; empty without one.
        RouteLineRole,
        HasRouteLineRole,
    };

    struct Row {
        HistoryCell cell;
        bool selected = false;
        friend bool operator==(const Row&, const Row&) = default;
    };

    explicit HistoryCellList(QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    /// Shows `rows`: a list of another length is reset, rows that changed are announced.
    void setRows(std::vector<Row> rows);

private:
    std::vector<Row> m_rows;
};

} // namespace VexloHistory
