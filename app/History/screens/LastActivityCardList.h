#pragma once

#include <vector>

#include <QtQml/qqmlregistration.h>

#include "History/LastActivityCard.h"
#include "RowListModel.h"

namespace VexloHistory {

/// The dashboard's last-activity cards in the section's order, each with its texts and route line.
/// Thread contract: main thread.
class LastActivityCardList : public VexloHistory::RowListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the last activities' screen model")

public:
    enum Role {
        NameClassRole = Qt::UserRole + 1,
        /// The points as digits; empty without a points label.
        PointsTextRole,
        HasPointsRole,
        /// Empty without a start label.
        StartTextRole,
        HasStartRole,
        /// Empty without a duration label.
        DurationTextRole,
        HasDurationRole,
        /// The encoded route line; empty without one.
        RouteLineRole,
        HasRouteLineRole,
    };

    explicit LastActivityCardList(QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    /// Shows `cards`: a list of another length is reset, cards that changed are announced.
    void setCards(std::vector<LastActivityCard> cards);

private:
    std::vector<LastActivityCard> m_cards;
};

} // namespace VexloHistory
