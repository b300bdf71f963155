/*
 * Shows a vector of options as a flat Qt list that never caches the chosen state: `data` calls the
 * option's closure at each read of the selected role. `toggle` writes through the other closure
 * and emits nothing itself, so a view follows a click once the owner calls `refresh`.
 */
#include "FilterOptionsModel.h"

namespace VexloCatalogue {

FilterOptionsModel::FilterOptionsModel(QString titleKey, QObject* parent)
    : QAbstractListModel(parent), m_titleKey(std::move(titleKey))
{}

FilterOptionsModel::~FilterOptionsModel() = default;

int FilterOptionsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_options.size());
}

QVariant FilterOptionsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_options.size())) {
        return {};
    }
    const auto& option = m_options[std::size_t(index.row())];
    switch (role) {
    case TitleRole:
        return option.title;
    case SelectedRole:
        return option.isSelected();
    case PictureKeyRole:
        return option.pictureKey;
    default:
        return {};
    }
}

QHash<int, QByteArray> FilterOptionsModel::roleNames() const
{
    return {{TitleRole, "label"}, {SelectedRole, "selected"}, {PictureKeyRole, "pictureKey"}};
}

void FilterOptionsModel::setOptions(std::vector<Option> options)
{
    beginResetModel();
    m_options = std::move(options);
    endResetModel();
    emit countChanged();
}

void FilterOptionsModel::refresh()
{
    // With no options the last row would be -1, an invalid index, so an empty list emits nothing.
    if (!m_options.empty()) {
        emit dataChanged(index(0), index(int(m_options.size()) - 1), {SelectedRole});
    }
}

void FilterOptionsModel::toggle(int row)
{
    if (row < 0 || row >= int(m_options.size())) {
        return;
    }
    const auto& option = m_options[std::size_t(row)];
    option.setSelected(!option.isSelected());
}

} // namespace VexloCatalogue
