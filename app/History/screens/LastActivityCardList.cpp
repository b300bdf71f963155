/*
 * Serves the activity cards to a view by role. The class name has one role, while an optional text
 * has two, one for the text and one for its presence, paired in a table that `data` walks.
 * `setCards` hands a new vector to the base list, and later reads come from that vector.
 */
#include "LastActivityCardList.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

namespace VexloHistory {

namespace {

/// A card's optional texts: each answers one role with its text (empty without one) and another
/// with whether it has one.
struct OptionalText {
    int textRole;
    int hasRole;
    // A pointer to member: it says which text to read, not whose, so one constant table serves all
    // cards.
    std::optional<std::string> LastActivityCard::*field;
};

// A further optional text needs an entry here besides its two roles and their names; without one
// `data` answers those roles with an invalid variant.
constexpr std::array optionalTexts{
    OptionalText{LastActivityCardList::PointsTextRole, LastActivityCardList::HasPointsRole,
                 &LastActivityCard::pointsText},
    OptionalText{LastActivityCardList::StartTextRole, LastActivityCardList::HasStartRole, &LastActivityCard::startText},
    OptionalText{LastActivityCardList::DurationTextRole, LastActivityCardList::HasDurationRole,
                 &LastActivityCard::durationText},
    OptionalText{LastActivityCardList::RouteLineRole, LastActivityCardList::HasRouteLineRole,
                 &LastActivityCard::routeLine},
};

} // namespace

LastActivityCardList::LastActivityCardList(QObject* parent) : RowListModel(parent) {}

int LastActivityCardList::rowCount(const QModelIndex& parent) const
{
    return countOf(m_cards, parent);
}

QVariant LastActivityCardList::data(const QModelIndex& index, int role) const
{
    const auto* card = rowAt(m_cards, index);
    if (card == nullptr) {
        return {};
    }
    if (role == NameClassRole) {
        return QString::fromStdString(card->nameClass);
    }
    // `HasStartRole`, for example, matches neither role of the points entry, then meets its own in
    // the second entry and returns whether `startText` is set.
    for (const auto& optional : optionalTexts) {
        const auto& value = card->*optional.field;
        if (role == optional.textRole) {
            return QString::fromStdString(value.value_or(std::string()));
        }
        if (role == optional.hasRole) {
            return value.has_value();
        }
    }
    return {};
}

QHash<int, QByteArray> LastActivityCardList::roleNames() const
{
    return {{NameClassRole, "nameClass"},     {PointsTextRole, "pointsText"}, {HasPointsRole, "hasPoints"},
            {StartTextRole, "startText"},     {HasStartRole, "hasStart"},     {DurationTextRole, "durationText"},
            {HasDurationRole, "hasDuration"}, {RouteLineRole, "routeLine"},   {HasRouteLineRole, "hasRouteLine"}};
}

void LastActivityCardList::setCards(std::vector<LastActivityCard> cards)
{
    replaceRows(m_cards, std::move(cards));
}

} // namespace VexloHistory
