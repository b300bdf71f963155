/*
 * Turns navigation rows or link rows into a list model that QML reads by role name. The
 * constructors copy the source rows into m_rows, which does not change afterwards, so the model
 * sends no change signals. data() serves the stored fields, and url() gives the address straight
 * from a row number.
 */
#include "SettingsRowList.h"

namespace VexloSettings {

namespace {

// The size is passed along because a string_view need not end in a zero byte.
QString text(std::string_view value)
{
    return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
}

} // namespace

SettingsRowList::SettingsRowList(const std::vector<SettingsRows::NavigationRow>& rows, QObject* parent)
    : QAbstractListModel(parent)
{
    for (const auto& row : rows) {
        m_rows.push_back(
            {text(row.title.key), text(row.leadingIcon), text(row.trailingIcon), row.hiddenBottomLine, {}});
    }
}

SettingsRowList::SettingsRowList(const std::vector<SettingsRows::LinkRow>& rows, QObject* parent)
    : QAbstractListModel(parent)
{
    for (const auto& row : rows) {
        m_rows.push_back({text(row.title.key),
                          {},
                          text(SettingsRows::openLinkIcon),
                          true,
                          QUrl(QString::fromStdString(row.url.absoluteString()))});
    }
}

int SettingsRowList::rowCount(const QModelIndex& parent) const
{
    // The list is flat, so a valid parent, meaning a row, has no children. data() and url() pass
    // no parent to get the full count.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant SettingsRowList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) {
        return {};
    }
    const auto& row = m_rows.at(static_cast<std::size_t>(index.row()));
    switch (role) {
    case TitleKeyRole:
        return row.titleKey;
    case LeadingIconRole:
        return row.leadingIcon;
    case TrailingIconRole:
        return row.trailingIcon;
    case HiddenBottomLineRole:
        return row.hiddenBottomLine;
    case UrlRole:
        return row.url;
    default:
        return {};
    }
}

QHash<int, QByteArray> SettingsRowList::roleNames() const
{
    return {{TitleKeyRole, "titleKey"},
            {LeadingIconRole, "leadingIcon"},
            {TrailingIconRole, "trailingIcon"},
            {HiddenBottomLineRole, "hiddenBottomLine"},
            {UrlRole, "url"}};
}

QUrl SettingsRowList::url(int row) const
{
    // The check must come before the cast, which would turn -1 into a huge index and make at()
    // throw.
    if (row < 0 || row >= rowCount()) {
        return {};
    }
    return m_rows.at(static_cast<std::size_t>(row)).url;
}

} // namespace VexloSettings
