#pragma once

#include <algorithm>
#include <vector>

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include "Catalogue/CadenceZones.h"

namespace VexloCatalogue {

/// The rows of a class's cadence zones table, display-ready. Thread contract: main thread.
class CadenceZonesModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the class detail")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role { LabelRole = Qt::UserRole + 1, TimeRole, CadenceRole, ColorNameRole };

    explicit CadenceZonesModel(QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    void setRows(std::vector<CadenceZones::Row> rows);

signals:
    void countChanged();

private:
    std::vector<CadenceZones::Row> m_rows;
};

} // namespace VexloCatalogue
