#include "LastActivityCardList.h"

#include <string>
#include <utility>

namespace VexloHistory {

namespace {

QString text(const std::optional<std::string>& value)
{
    return QString::fromStdString(value.value_or(std::string()));
}

} // namespace

LastActivityCardList::LastActivityCardList(QObject* parent) : QAbstractListModel(parent) {}

int LastActivityCardList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_cards.size());
}

QVariant LastActivityCardList::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const auto& card = m_cards[static_cast<std::size_t>(index.row())];
    switch (role) {
    case NameClassRole:
        return QString::fromStdString(card.nameClass);
    case PointsTextRole:
        return text(card.pointsText);
    case HasPointsRole:
        return card.pointsText.has_value();
    case StartTextRole:
        return text(card.startText);
    case HasStartRole:
        return card.startText.has_value();
    case DurationTextRole:
        return text(card.durationText);
    case HasDurationRole:
        return card.durationText.has_value();
    case RouteLineRole:
        return text(card.routeLine);
    case HasRouteLineRole:
        return card.routeLine.has_value();
    default:
        return {};
    }
}

QHash<int, QByteArray> LastActivityCardList::roleNames() const
{
    return {{NameClassRole, "nameClass"},     {PointsTextRole, "pointsText"}, {HasPointsRole, "hasPoints"},
            {StartTextRole, "startText"},     {HasStartRole, "hasStart"},     {DurationTextRole, "durationText"},
            {HasDurationRole, "hasDuration"}, {RouteLineRole, "routeLine"},   {HasRouteLineRole, "hasRouteLine"}};
}

void LastActivityCardList::setCards(std::vector<LastActivityCard> cards)
{
    if (cards.size() != m_cards.size()) {
        beginResetModel();
        m_cards = std::move(cards);
        endResetModel();
        return;
    }
    for (std::size_t i = 0; i < cards.size(); ++i) {
        if (cards[i] != m_cards[i]) {
            m_cards[i] = std::move(cards[i]);
            const auto at = index(static_cast<int>(i));
            emit dataChanged(at, at);
        }
    }
}

} // namespace VexloHistory
