/*
 * Holds the same classes in two orders: `m_results` as the query gave them, for paging, and
 * `m_shown` as sorted for display, which rows, roles and `item` read. `setResults` is the one
 * writer of both and tells views the smallest change it can.
 */
#include "ClassListModel.h"

#include <algorithm>

#include "Catalogue/FilterTypes.h"
#include "Domain/MediaItemPresentation.h"
#include "VexloContainer/MediaItem.h"

namespace VexloCatalogue {

ClassListModel::ClassListModel(QObject* parent) : QAbstractListModel(parent) {}

ClassListModel::~ClassListModel() = default;

int ClassListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant ClassListModel::data(const QModelIndex& index, int role) const
{
    // An invalid index has row -1, for which `item` gives null, so it can be looked up before the
    // check.
    const auto shown = item(index.row());
    if (!index.isValid() || !shown) {
        return {};
    }
    switch (role) {
    case UuidRole:
        return QString::fromStdString(shown->uuid().lowercasedString());
    case TitleRole:
        return QString::fromStdString(shown->title());
    case DurationRole:
        return QString::fromStdString(VexloDomain::MediaItemPresentation::durationMinutesText(*shown));
    case LevelRole:
        // A level outside 0 to 3 reads as easy.
        return QString::fromLatin1(levelKey(levelFilter(shown->level()).value_or(LevelFilter::easy)));
    case LanguageRole:
        return QString::fromStdString(shown->language()).toUpper();
    case PolylineRole:
        return QString::fromStdString(shown->polyLineGrpah());
    default:
        return {};
    }
}

QHash<int, QByteArray> ClassListModel::roleNames() const
{
    return {{UuidRole, "uuid"},      {TitleRole, "title"},       {DurationRole, "durationText"},
            {LevelRole, "levelKey"}, {LanguageRole, "language"}, {PolylineRole, "polyline"}};
}

std::shared_ptr<VexloContainer::MediaItem> ClassListModel::item(int row) const
{
    return row >= 0 && row < int(m_shown.size()) ? m_shown[std::size_t(row)] : nullptr;
}

void ClassListModel::setResults(Items results, const std::optional<VexloDomain::SortMediaItemType>& sort)
{
    // Sorted first, since the next line moves `results` away.
    auto shown = VexloDomain::MediaItemPresentation::sortedMediaItems(results, sort);
    m_results = std::move(results);
    // The size test must come first, or `std::equal` would read past a shorter new list. Items are
    // compared by pointer. From [A, B], a new [A, B, C] inserts row 2 alone and keeps the cells in
    // view, while [C, A, B] or [A] resets the model.
    const bool grows = shown.size() >= m_shown.size() && std::equal(m_shown.begin(), m_shown.end(), shown.begin());
    // The display is the same, so views hear nothing, though `m_results` may have a new order.
    if (grows && shown.size() == m_shown.size()) {
        return;
    }
    if (grows) {
        beginInsertRows({}, int(m_shown.size()), int(shown.size()) - 1);
        m_shown = std::move(shown);
        endInsertRows();
    } else {
        beginResetModel();
        m_shown = std::move(shown);
        endResetModel();
    }
    emit countChanged();
}

} // namespace VexloCatalogue
