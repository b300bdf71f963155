#pragma once

#include <vector>

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "Catalogue/CadenceZones.h"

namespace VexloCatalogue {

/// A class's cadence zones for the UI kit's zone rows (`ZoneRowsModel.setCadenceElements`), which
/// write their texts: `elements` as [{zone, time, minValue, maxValue}, ...]. Thread contract: main
/// thread.
class CadenceZonesModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the class detail")
    Q_PROPERTY(int count READ count NOTIFY elementsChanged)
    Q_PROPERTY(QVariantList elements READ elements NOTIFY elementsChanged)

public:
    explicit CadenceZonesModel(QObject* parent = nullptr);

    [[nodiscard]] int count() const { return static_cast<int>(m_elements.size()); }
    [[nodiscard]] QVariantList elements() const;
    [[nodiscard]] const std::vector<CadenceZones::Element>& zoneElements() const { return m_elements; }

    void setElements(std::vector<CadenceZones::Element> elements);

signals:
    void elementsChanged();

private:
    std::vector<CadenceZones::Element> m_elements;
};

} // namespace VexloCatalogue
