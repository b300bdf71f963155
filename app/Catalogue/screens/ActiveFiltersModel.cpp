/*
 * Presents the sort in force and the selected options of several filter groups as one flat list of
 * chips, the sort first. Any data change or reset in a group rebuilds the whole list. Removing a
 * chip acts on its source, the sort or the option's group, and not on the list itself.
 */
#include "ActiveFiltersModel.h"

namespace VexloCatalogue {

ActiveFiltersModel::ActiveFiltersModel(SortSource sort, std::vector<QPointer<FilterOptionsModel>> groups,
                                       QObject* parent)
    : QAbstractListModel(parent), m_sort(std::move(sort)), m_groups(std::move(groups))
{
    for (const auto& group : m_groups) {
        connect(group.data(), &QAbstractItemModel::dataChanged, this, &ActiveFiltersModel::refresh);
        connect(group.data(), &QAbstractItemModel::modelReset, this, &ActiveFiltersModel::refresh);
    }
    refresh();
}

ActiveFiltersModel::~ActiveFiltersModel() = default;

int ActiveFiltersModel::rowCount(const QModelIndex& parent) const
{
    // A flat list has no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_chips.size());
}

QVariant ActiveFiltersModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_chips.size())) {
        return {};
    }
    const auto& chip = m_chips[std::size_t(index.row())];
    switch (role) {
    case TitleRole:
        return chip.title;
    case KindRole:
        return int(chip.kind);
    case IconNameRole:
        return chip.iconName;
    case PictureKeyRole:
        return chip.pictureKey;
    default:
        return {};
    }
}

QHash<int, QByteArray> ActiveFiltersModel::roleNames() const
{
    return {{TitleRole, "label"}, {KindRole, "kind"}, {IconNameRole, "iconName"}, {PictureKeyRole, "pictureKey"}};
}

void ActiveFiltersModel::refresh()
{
    std::vector<Chip> chips;
    if (const auto sort = m_sort.chip ? m_sort.chip() : std::nullopt) {
        chips.push_back({Sort, sort->nameKey, sort->iconName, {}, nullptr, -1});
    }
    for (const auto& group : m_groups) {
        // A group is held by `QPointer`, which turns null when the group is destroyed; its options
        // then drop out.
        if (!group) {
            continue;
        }
        const auto& options = group->options();
        for (std::size_t row = 0; row < options.size(); ++row) {
            const auto& option = options[row];
            if (option.isSelected()) {
                // A picture key is what marks an option as an instructor. The chip also keeps its
                // group and its row there, so that `remove` can find the option again.
                chips.push_back({option.pictureKey.isEmpty() ? Option : Instructor,
                                 option.title,
                                 {},
                                 option.pictureKey,
                                 group,
                                 int(row)});
            }
        }
    }
    // Compared before the move replaces the old chips, and announced after the reset ends, so
    // listeners read the new count.
    const bool countChanges = chips.size() != m_chips.size();
    beginResetModel();
    m_chips = std::move(chips);
    endResetModel();
    if (countChanges) {
        emit countChanged();
    }
}

void ActiveFiltersModel::remove(int row)
{
    if (row < 0 || row >= int(m_chips.size())) {
        return;
    }
    // A copy, because clearing the sort or toggling the option can lead to `refresh`, which
    // replaces `m_chips` during the call.
    const auto chip = m_chips[std::size_t(row)];
    if (chip.kind == Sort) {
        if (m_sort.clear) {
            m_sort.clear();
        }
    } else if (chip.group) {
        // The chip's row counts within its group, not within this list: with a sort chip first,
        // list row 1 may be option 3 of a group. The option is selected, so toggling turns it off.
        chip.group->toggle(chip.row);
    }
}

QStringList ActiveFiltersModel::titles() const
{
    QStringList titles;
    for (const auto& chip : m_chips) {
        titles.append(chip.title);
    }
    return titles;
}

} // namespace VexloCatalogue
