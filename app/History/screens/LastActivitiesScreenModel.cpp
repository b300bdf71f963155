/*
 * Shows the view model's activities as cards and reports clicks through two callbacks. `refresh`
 * rebuilds the cards and the failure key, first from the constructor and then whenever the edge
 * passes on a change of the view model. A clicked row is looked up in the view model's list, and
 * what the view model's `select` returns goes to the callback.
 */
#include "LastActivitiesScreenModel.h"

#include <utility>

#include "History/LastActivitiesViewModel.h"

namespace VexloHistory {

LastActivitiesScreenModel::LastActivitiesScreenModel(std::shared_ptr<LastActivitiesViewModel> viewModel, Select select,
                                                     std::function<void()> goToListOfClass, Dispatch::Scheduler& main,
                                                     QObject* parent)
    : QObject(parent), m_viewModel(std::move(viewModel)), m_select(std::move(select)),
      m_goToListOfClass(std::move(goToListOfClass)), m_cards(new LastActivityCardList(this)), m_edge(main)
{
    refresh();
    m_edge.refreshOn(m_viewModel->objectWillChange, [this] { refresh(); });
}

LastActivitiesScreenModel::~LastActivitiesScreenModel()
{
    // Ended before the view model is told, so that a change made by `onDisappear` does not come
    // back as a `refresh` of an object being destroyed.
    m_edge.reset();
    m_viewModel->onDisappear();
}

int LastActivitiesScreenModel::columns() const
{
    return static_cast<int>(LastActivitiesViewModel::gridColumns);
}

void LastActivitiesScreenModel::refresh()
{
    // `count` reads the card list itself, so the old number must be taken before `setCards`. Going
    // from three cards to four raises `countChanged`; three other cards do not.
    const int before = count();
    std::vector<LastActivityCard> cards;
    cards.reserve(m_viewModel->activities.get().size());
    for (const auto& row : m_viewModel->activities.get()) {
        cards.push_back(row.card);
    }
    m_cards->setCards(std::move(cards));
    if (count() != before) {
        emit countChanged();
    }
    const auto failureKey = m_viewModel->deletionFailed.get() ? QStringLiteral("history_failure_one") : QString();
    if (failureKey != m_failureKey) {
        m_failureKey = failureKey;
        emit failureKeyChanged();
    }
}

void LastActivitiesScreenModel::appear()
{
    m_viewModel->onAppear();
}

void LastActivitiesScreenModel::disappear()
{
    m_viewModel->onDisappear();
}

void LastActivitiesScreenModel::select(int row)
{
    const auto& shown = m_viewModel->activities.get();
    if (row < 0 || static_cast<std::size_t>(row) >= shown.size() || !m_select) {
        return;
    }
    m_select(m_viewModel->select(shown[static_cast<std::size_t>(row)].ride));
}

void LastActivitiesScreenModel::goToTheListOfClass()
{
    if (m_goToListOfClass) {
        m_goToListOfClass();
    }
}

} // namespace VexloHistory
