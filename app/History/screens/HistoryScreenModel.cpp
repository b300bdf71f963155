/*
 * Turns the history view model's state into cells and properties for QML and passes the view's
 * clicks back to it. `refresh` runs once at construction and then through the edge on the view
 * model's change signal. The commands do not touch the mirrored members themselves: they call the
 * view model and leave the screen to the next refresh. Row numbers coming from a click are turned
 * back into rides through the view model's list.
 */
#include "HistoryScreenModel.h"

#include <utility>

#include "DispatchQt/PropertyUpdates.h"
#include "History/HistoryViewModel.h"

namespace VexloHistory {

namespace {
/// The text of a refused deletion: true of every ride it names.
QString failureKeyOf(DeletionFailure failure)
{
    switch (failure) {
    case DeletionFailure::none:
        break;
    case DeletionFailure::rides:
        return QStringLiteral("history_failure");
    case DeletionFailure::uploadedRides:
        return QStringLiteral("history_failure_uploaded");
    case DeletionFailure::ride:
        return QStringLiteral("history_failure_one");
    }
    // `none` breaks out to here, as would a value outside the enumerators, and yields the empty
    // key.
    return {};
}
} // namespace

HistoryScreenModel::HistoryScreenModel(std::shared_ptr<HistoryViewModel> viewModel, OpenActivity openActivity,
                                       Dispatch::Scheduler& main, QObject* parent)
    : QObject(parent), m_viewModel(std::move(viewModel)), m_openActivity(std::move(openActivity)),
      m_cells(new HistoryCellList(this)), m_edge(main)
{
    // Fills the cells and properties at once, so the view does not depend on a first change to
    // have something to show.
    refresh();
    m_edge.refreshOn(m_viewModel->objectWillChange, [this] { refresh(); });
}

HistoryScreenModel::~HistoryScreenModel()
{
    // The view model is shared and may outlive this object, so it is told here even when the view
    // never called `disappear`; after a `disappear` it is told a second time.
    m_viewModel->onDisappear();
}

void HistoryScreenModel::refresh()
{
    std::vector<HistoryCellList::Row> rows;
    rows.reserve(m_viewModel->activities.get().size());
    for (const auto& row : m_viewModel->activities.get()) {
        rows.push_back({row.cell, m_viewModel->isSelected(row.ride)});
    }
    m_cells->setRows(std::move(rows));
    const auto& week = m_viewModel->weekMinutes.get();
    using Self = HistoryScreenModel;
    DispatchQt::PropertyUpdates updates(this);
    // Counted from the cells, so this has to come after `setRows`.
    updates.assign(m_count, m_cells->rowCount(), &Self::countChanged);
    updates.assign(m_isEdit, m_viewModel->isEdit.get(), &Self::isEditChanged);
    updates.assign(m_modeList, m_viewModel->modeList.get(), &Self::modeListChanged);
    updates.assign(m_hasSelection, !m_viewModel->selectedToRemove.get().empty(), &Self::hasSelectionChanged);
    updates.assign(m_showsWeekMinutes, week.has_value(), &Self::showsWeekMinutesChanged);
    updates.assign(m_weekMinutesText, week ? QString::fromStdString(week->minutesText) : QString(),
                   &Self::weekMinutesTextChanged);
    updates.assign(m_weekGoalText, week ? QString::fromStdString(week->goalText) : QString(),
                   &Self::weekGoalTextChanged);
    // Without a weekly block both texts go empty and the progress to 0, so no figures of an
    // earlier state linger.
    updates.assign(m_weekProgress, week ? week->progress : 0.0, &Self::weekProgressChanged);
    updates.assign(m_failureKey, failureKeyOf(m_viewModel->deletionFailed.get()), &Self::failureKeyChanged);
}

std::optional<VexloDomain::RideIdentity> HistoryScreenModel::at(int row) const
{
    const auto& shown = m_viewModel->activities.get();
    // With three rides, rows 0 to 2 name a ride, while 3 and -1 give none.
    if (row < 0 || static_cast<std::size_t>(row) >= shown.size()) {
        return std::nullopt;
    }
    return shown[static_cast<std::size_t>(row)].ride;
}

void HistoryScreenModel::appear()
{
    m_viewModel->onAppear();
}

void HistoryScreenModel::disappear()
{
    m_viewModel->onDisappear();
}

void HistoryScreenModel::activate(int row)
{
    const auto ride = at(row);
    if (!ride) {
        return;
    }
    if (m_viewModel->isEdit.get()) {
        m_viewModel->toggleSelection(*ride);
    } else if (m_openActivity) {
        m_openActivity(m_viewModel->open(*ride));
    }
}

void HistoryScreenModel::upload(int row)
{
    if (const auto ride = at(row)) {
        m_viewModel->upload(*ride);
    }
}

void HistoryScreenModel::rowShown(int row)
{
    // The sign is checked because the cast would turn -1 into a huge index; the upper end is left
    // to the view model.
    if (row >= 0) {
        m_viewModel->loadMoreIfNeeded(static_cast<std::size_t>(row));
    }
}

void HistoryScreenModel::toggleEdit()
{
    m_viewModel->setEdit(!m_viewModel->isEdit.get());
}

void HistoryScreenModel::toggleModeList()
{
    m_viewModel->modeList = !m_viewModel->modeList.get();
}

void HistoryScreenModel::deleteSelected()
{
    m_viewModel->deleteSelected();
}

} // namespace VexloHistory
