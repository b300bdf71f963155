/*
 * Exposes a vector of zone rows to QML as a flat list. Both QML setters parse loosely typed lists
 * into plain structs, let the zone model builders turn those into rows, and hand the result to
 * setModels, the one place where the vector changes and the views are told. Views then read a row
 * through data, under the names that roleNames gives the roles.
 */
#include "ZoneRowsModel.h"

#include <QVariantMap>

#include "QtConversions.h"

namespace V = VexloDezedozUI;

ZoneRowsModel::ZoneRowsModel(QObject* parent) : QAbstractListModel(parent) {}

int ZoneRowsModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is itself a row, and the rows of a flat list have no children.
    return parent.isValid() ? 0 : count();
}

QVariant ZoneRowsModel::data(const QModelIndex& index, int role) const
{
    // Guards the cast to an unsigned index below; a row past the end gets an empty variant.
    if (!index.isValid() || index.row() < 0 || index.row() >= count()) {
        return {};
    }
    const auto& model = m_models[static_cast<std::size_t>(index.row())];
    switch (role) {
    case ZoneRole:
        return static_cast<int>(model.zone);
    case ZoneColorRole:
        return V::detail::toQColor(V::ColorRef::asset(V::zoneAssetName(model.zone)));
    case TextKeyRole:
        // Key and arguments go out as separate roles; the text is not formatted here.
        return QString::fromStdString(model.text.key);
    case TextArgumentsRole:
        return V::detail::fromArguments(model.text.arguments);
    case DescriptionKeyRole:
        return QString::fromStdString(model.descriptionText.key);
    case DescriptionArgumentsRole:
        return V::detail::fromArguments(model.descriptionText.arguments);
    case AccessoryKeyRole:
        return QString::fromStdString(model.accessoryText.key);
    case AccessoryArgumentsRole:
        return V::detail::fromArguments(model.accessoryText.arguments);
    default:
        return {};
    }
}

QHash<int, QByteArray> ZoneRowsModel::roleNames() const
{
    return {{ZoneRole, "zone"},
            {ZoneColorRole, "zoneColor"},
            {TextKeyRole, "textKey"},
            {TextArgumentsRole, "textArguments"},
            {DescriptionKeyRole, "descriptionKey"},
            {DescriptionArgumentsRole, "descriptionArguments"},
            {AccessoryKeyRole, "accessoryKey"},
            {AccessoryArgumentsRole, "accessoryArguments"}};
}

void ZoneRowsModel::setCadenceElements(const QVariantList& elements)
{
    std::vector<V::ZoneCadenceElement> parsed;
    for (const auto& element : elements) {
        // A missing or unconvertible field reads as 0, so an element without a zone counts as the
        // first zone.
        const auto map = element.toMap();
        parsed.push_back(
            {map.value(QStringLiteral("zone")).toLongLong(), map.value(QStringLiteral("time")).toLongLong(),
             map.value(QStringLiteral("minValue")).toLongLong(), map.value(QStringLiteral("maxValue")).toLongLong()});
    }
    setModels(V::ZonesCadenceModel::fromElements(parsed).models);
}

void ZoneRowsModel::setIntensityRanges(const QVariantList& ranges)
{
    std::vector<V::ZoneRange> parsed;
    for (const auto& range : ranges) {
        const auto bounds = range.toList();
        if (bounds.size() >= 2) {
            parsed.push_back({bounds[0].toLongLong(), bounds[1].toLongLong()});
        } else {
            // Holds the place, since the zone follows from the position: in [[0, 50], [], [60,
            // 70]] the last range stays zone 3 and the middle one reads 0-0%.
            parsed.push_back({0, 0});
        }
    }
    setModels(V::ZonesIntensityModel::fromRanges(parsed).models);
}

void ZoneRowsModel::setModels(std::vector<V::ZoneInfoModel> models)
{
    // Compared before the move replaces the old rows. The signal follows the reset, so its
    // handlers read the new count.
    const bool countChanges = models.size() != m_models.size();
    beginResetModel();
    m_models = std::move(models);
    endResetModel();
    if (countChanges) {
        emit countChanged();
    }
}
