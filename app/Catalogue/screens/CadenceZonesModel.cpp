/*
 * Keeps one list of cadence zone elements and builds a fresh list of plain maps from it on each
 * read of `elements`; `setElements` is the one place that replaces it.
 */
#include "CadenceZonesModel.h"

#include <QVariantMap>

namespace VexloCatalogue {

CadenceZonesModel::CadenceZonesModel(QObject* parent) : QObject(parent) {}

QVariantList CadenceZonesModel::elements() const
{
    QVariantList list;
    for (const auto& element : m_elements) {
        list.append(QVariantMap{{QStringLiteral("zone"), qint64(element.zone)},
                                {QStringLiteral("time"), qint64(element.time)},
                                {QStringLiteral("minValue"), qint64(element.minValue)},
                                {QStringLiteral("maxValue"), qint64(element.maxValue)}});
    }
    return list;
}

void CadenceZonesModel::setElements(std::vector<CadenceZones::Element> elements)
{
    // An equal list is dropped without a signal, so bindings on `count` and `elements` are not run
    // again for nothing.
    if (elements == m_elements) {
        return;
    }
    m_elements = std::move(elements);
    emit elementsChanged();
}

} // namespace VexloCatalogue
