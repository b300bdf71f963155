#include "HistoryScreenModel.h"

#include <utility>

#include "History/HistoryViewModel.h"

namespace VexloHistory {

HistoryScreenModel::HistoryScreenModel(std::shared_ptr<HistoryViewModel> viewModel, OpenActivity openActivity,
                                       Dispatch::Scheduler& main, QObject* parent)
    : QObject(parent), m_viewModel(std::move(viewModel)), m_openActivity(std::move(openActivity)),
      m_cells(new HistoryCellList(this)), m_edge(main)
{
    refresh();
    m_edge.refreshOn(m_viewModel->objectWillChange, [this] { refresh(); });
}

HistoryScreenModel::~HistoryScreenModel()
{
    m_viewModel->onDisappear();
}

void HistoryScreenModel::refresh()
{
    const int before = count();
    std::vector<HistoryCellList::Row> rows;
    rows.reserve(m_viewModel->activities.get().size());
    for (const auto& activity : m_viewModel->activities.get()) {
        rows.push_back({HistoryCell::of(*activity), m_viewModel->isSelected(activity)});
    }
    m_cells->setRows(std::move(rows));
    if (count() != before) {
        emit countChanged();
    }
    DispatchQt::QtEdge::assign(m_isEdit, m_viewModel->isEdit.get(), this, &HistoryScreenModel::isEditChanged);
    DispatchQt::QtEdge::assign(m_modeList, m_viewModel->modeList.get(), this, &HistoryScreenModel::modeListChanged);
    DispatchQt::QtEdge::assign(m_hasSelection, !m_viewModel->selectedToRemove.get().empty(), this,
                               &HistoryScreenModel::hasSelectionChanged);
    DispatchQt::QtEdge::assign(m_weekMinutes, m_viewModel->weekMinutes.get(), this,
                               &HistoryScreenModel::weekMinutesChanged);
    DispatchQt::QtEdge::assign(m_failureKey,
                               m_viewModel->deletionFailed.get() ? QStringLiteral("history_failure") : QString(), this,
                               &HistoryScreenModel::failureKeyChanged);
}

QString HistoryScreenModel::weekMinutesText() const
{
    return m_weekMinutes ? QString::fromStdString(m_weekMinutes->minutesText) : QString();
}

QString HistoryScreenModel::weekGoalText() const
{
    return m_weekMinutes ? QString::fromStdString(m_weekMinutes->goalText) : QString();
}

std::shared_ptr<VexloContainer::Activity> HistoryScreenModel::at(int row) const
{
    const auto& shown = m_viewModel->activities.get();
    return row >= 0 && static_cast<std::size_t>(row) < shown.size() ? shown[static_cast<std::size_t>(row)] : nullptr;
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
    const auto activity = at(row);
    if (!activity) {
        return;
    }
    if (m_viewModel->isEdit.get()) {
        m_viewModel->toggleSelection(activity);
    } else if (m_openActivity) {
        m_openActivity(m_viewModel->open(activity));
    }
}

void HistoryScreenModel::upload(int row)
{
    m_viewModel->upload(at(row));
}

void HistoryScreenModel::rowShown(int row)
{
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
