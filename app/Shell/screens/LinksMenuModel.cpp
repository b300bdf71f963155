#include "LinksMenuModel.h"

#include <utility>

namespace VexloShell {

LinksMenuModel::LinksMenuModel(VexloDomain::Localizer localized, Opener opener, QObject* parent)
    : QAbstractListModel(parent), m_localized(std::move(localized)), m_opener(std::move(opener))
{
    refresh();
}

int LinksMenuModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_items.size());
}

QVariant LinksMenuModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) {
        return {};
    }
    const auto& item = m_items[static_cast<std::size_t>(index.row())];
    switch (role) {
    case TitleKeyRole:
        return QString::fromUtf8(item.titleKey.data(), static_cast<qsizetype>(item.titleKey.size()));
    case SeparatorRole:
        return item.isSeparator();
    case UrlRole:
        return item.url ? QUrl(QString::fromStdString(item.url->absoluteString())) : QUrl();
    default:
        return {};
    }
}

QHash<int, QByteArray> LinksMenuModel::roleNames() const
{
    return {{TitleKeyRole, "titleKey"}, {SeparatorRole, "separator"}, {UrlRole, "url"}};
}

void LinksMenuModel::refresh()
{
    beginResetModel();
    m_items = VexloComponents::LinksMenu::contentMac(m_localized);
    endResetModel();
}

void LinksMenuModel::open(int row) const
{
    if (row < 0 || row >= rowCount()) {
        return;
    }
    const auto& item = m_items[static_cast<std::size_t>(row)];
    if (item.url && m_opener) {
        m_opener(QUrl(QString::fromStdString(item.url->absoluteString())));
    }
}

} // namespace VexloShell
