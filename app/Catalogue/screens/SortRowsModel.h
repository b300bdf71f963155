#pragma once

#include <vector>

#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "Catalogue/SelectorSortBy.h"

namespace VexloCatalogue {

/// The sort selector's rows as its list shows them: the field's name key, its sort key (the
/// row's accessible identifier), whether it is ticked and the icon's asset ("arrow.up",
/// "arrow.down", or "arrow.up.arrow.down" on the unticked rows).
/// Thread contract: main thread.
class SortRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the catalogue screen")

public:
    enum Role { NameKeyRole = Qt::UserRole + 1, SortKeyRole, TickedRole, IconNameRole, TypeOrderRole };

    explicit SortRowsModel(QObject* parent = nullptr);
    ~SortRowsModel() override;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    void setRows(std::vector<SelectorSortBy::Row> rows);
    [[nodiscard]] const std::vector<SelectorSortBy::Row>& rows() const noexcept { return m_rows; }
    [[nodiscard]] static QString iconName(SelectorSortBy::RowIcon icon);

private:
    std::vector<SelectorSortBy::Row> m_rows;
};

} // namespace VexloCatalogue
