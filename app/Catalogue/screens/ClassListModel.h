#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include "Domain/SortMediaItemType.h"

namespace VexloContainer {
class MediaItem;
}

namespace VexloCatalogue {

/// The classes the catalogue grid shows: the store's live results (catalogue order) sorted by
/// the chosen sort for display. A list that grows at its end inserts rows; any other change
/// resets the model. Thread contract: main thread.
class ClassListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the catalogue screen")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    using Items = std::vector<std::shared_ptr<VexloContainer::MediaItem>>;
    enum Role { UuidRole = Qt::UserRole + 1, TitleRole, DurationRole, LevelRole, LanguageRole, PolylineRole };

    explicit ClassListModel(QObject* parent = nullptr);
    ~ClassListModel() override;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    /// The query's results in its own order, and the sort to show them in.
    void setResults(Items results, const std::optional<VexloDomain::SortMediaItemType>& sort);
    /// The query's results (paging counts positions in them, not in the display).
    [[nodiscard]] const Items& results() const noexcept { return m_results; }
    [[nodiscard]] std::shared_ptr<VexloContainer::MediaItem> item(int row) const;

signals:
    void countChanged();

private:
    Items m_results;
    Items m_shown;
};

} // namespace VexloCatalogue
