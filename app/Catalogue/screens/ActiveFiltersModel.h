#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QAbstractListModel>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "FilterOptionsModel.h"

namespace VexloCatalogue {

/// The chips of the active-filters row after its clear-all button: the sort in force (its name
/// and direction arrow), then the chosen options group by group in the order the groups are
/// given (durations, levels, languages, instructors), each group in its options' order. A click
/// on a chip drops that one choice.
/// Thread contract: main thread.
class ActiveFiltersModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the catalogue screen")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Kind { Sort, Option, Instructor };
    Q_ENUM(Kind)
    enum Role { TitleRole = Qt::UserRole + 1, KindRole, IconNameRole, PictureKeyRole };

    /// The sort chip: its name key and arrow asset; none while no sort is in force.
    struct SortChip {
        QString nameKey;
        QString iconName;
    };
    struct SortSource {
        std::function<std::optional<SortChip>()> chip;
        std::function<void()> clear;
    };

    ActiveFiltersModel(SortSource sort, std::vector<QPointer<FilterOptionsModel>> groups, QObject* parent = nullptr);
    ~ActiveFiltersModel() override;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    /// The sort or a choice changed: the chips are listed again.
    void refresh();
    /// A chip's click: drops its sort or its choice.
    Q_INVOKABLE void remove(int row);
    /// The chips' titles in order (the sort's name key first when there is a sort).
    [[nodiscard]] QStringList titles() const;

signals:
    void countChanged();

private:
    struct Chip {
        Kind kind;
        QString title;
        QString iconName;
        QString pictureKey;
        QPointer<FilterOptionsModel> group;
        int row;
    };

    SortSource m_sort;
    std::vector<QPointer<FilterOptionsModel>> m_groups;
    std::vector<Chip> m_chips;
};

} // namespace VexloCatalogue
