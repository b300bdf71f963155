#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace VexloHistory {

/// What the history's lists share: rows that are plain values, replaced whole by their screen
/// model, of which only what changed is announced. A subclass keeps its rows and answers their
/// roles; it names this base qualified (`VexloHistory::RowListModel`), so that QML's type
/// registration follows it to the list model below.
/// Thread contract: main thread.
class RowListModel : public QAbstractListModel {
    Q_OBJECT
    // Known to QML's type information as the lists' base, never made there.
    QML_ANONYMOUS

public:
    using QAbstractListModel::QAbstractListModel;

protected:
    /// Puts `rows` in place of `shown`: a list of another length is reset, rows that changed are
    /// announced one by one, equal rows are left alone.
    template <typename Row>
    void replaceRows(std::vector<Row>& shown, std::vector<Row> rows)
    {
        if (rows.size() != shown.size()) {
            beginResetModel();
            shown = std::move(rows);
            endResetModel();
            return;
        }
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i] != shown[i]) {
                shown[i] = std::move(rows[i]);
                const auto at = index(static_cast<int>(i));
                emit dataChanged(at, at);
            }
        }
    }

    /// The row of `shown` that `index` points at; null for an index that is not one of its rows.
    template <typename Row>
    [[nodiscard]] const Row* rowAt(const std::vector<Row>& shown, const QModelIndex& index) const
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
            return nullptr;
        }
        return &shown[static_cast<std::size_t>(index.row())];
    }

    /// The row count of a flat list of `shown`.
    template <typename Row>
    [[nodiscard]] static int countOf(const std::vector<Row>& shown, const QModelIndex& parent)
    {
        return parent.isValid() ? 0 : static_cast<int>(shown.size());
    }
};

} // namespace VexloHistory
