#pragma once

#include <vector>

#include <QAbstractListModel>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "VexloDezedozUI/ZoneInfoModel.h"

/// Training-zone rows for QML lists. Fill it with `setCadenceElements([{zone, time, minValue,
/// maxValue}, ...])` or `setIntensityRanges([[lower, upper], ...])`. Each row offers its zone
/// index and colour and the keys and arguments of its three texts.
/// Thread contract: GUI thread.
class ZoneRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        ZoneRole = Qt::UserRole + 1,
        ZoneColorRole,
        TextKeyRole,
        TextArgumentsRole,
        DescriptionKeyRole,
        DescriptionArgumentsRole,
        AccessoryKeyRole,
        AccessoryArgumentsRole,
    };

    explicit ZoneRowsModel(QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    [[nodiscard]] int count() const { return static_cast<int>(m_models.size()); }

    Q_INVOKABLE void setCadenceElements(const QVariantList& elements);
    Q_INVOKABLE void setIntensityRanges(const QVariantList& ranges);

    /// Replaces the rows from C++.
    void setModels(std::vector<VexloDezedozUI::ZoneInfoModel> models);
    [[nodiscard]] const std::vector<VexloDezedozUI::ZoneInfoModel>& models() const { return m_models; }

signals:
    void countChanged();

private:
    std::vector<VexloDezedozUI::ZoneInfoModel> m_models;
};
