#include "DetailActivityScreenModel.h"

#include <utility>

#include "History/DetailActivityViewModel.h"
#include "VexloContainer/Activity.h"

namespace VexloHistory {

DetailActivityScreenModel::DetailActivityScreenModel(std::shared_ptr<DetailActivityViewModel> viewModel,
                                                     Dispatch::Scheduler& main, QObject* parent)
    : QObject(parent), m_viewModel(std::move(viewModel)), m_summaryTiles(new SummaryTileList({}, this)),
      m_averageTiles(new SummaryTileList({}, this)), m_pointsTiles(new SummaryTileList({}, this)),
      m_sharing(new VexloComponents::SharingsPickerModel({}, {}, this)), m_edge(main)
{
    refresh();
    m_edge.refreshOn(m_viewModel->objectWillChange, [this] { refresh(); });
}

DetailActivityScreenModel::~DetailActivityScreenModel()
{
    m_viewModel->onDisappear();
}

void DetailActivityScreenModel::refresh()
{
    const auto summary = m_viewModel->summary();
    const bool failed = m_viewModel->hasFailed();
    const bool notUploaded = m_viewModel->isNotUploaded();
    bool different = false;
    const auto set = [&different](auto& field, auto value) {
        if (field != value) {
            field = std::move(value);
            different = true;
        }
    };
    set(m_hasClass, m_viewModel->mediaItem() != nullptr);
    set(m_title, QString::fromStdString(summary.title));
    set(m_startText, QString::fromStdString(summary.startText));
    set(m_durationText, QString::fromStdString(summary.durationText));
    set(m_showsUpload, notUploaded);
    set(m_uploading, m_viewModel->isUploading());
    set(m_loading, m_viewModel->isLoading());
    set(m_alertShown, m_viewModel->alertShown.get());
    set(m_failureKey, !failed       ? QString()
                      : notUploaded ? QStringLiteral("activity_upload_failed")
                                    : QStringLiteral("activity_download_failed"));
    m_summaryTiles->setTiles(summary.summary);
    m_averageTiles->setTiles(summary.averages);
    m_pointsTiles->setTiles(summary.points);
    // An uploaded activity is shared by its address on the training service.
    const auto& activity = m_viewModel->activity();
    const auto link = activity ? activity->activityUrl() : std::nullopt;
    m_sharing->setSharingItems(link ? std::vector<std::string>{*link} : std::vector<std::string>{});
    m_sharing->setMailSubject(m_title);
    if (different) {
        emit changed();
    }
}

void DetailActivityScreenModel::appear()
{
    m_viewModel->onAppear();
}

void DetailActivityScreenModel::upload()
{
    m_viewModel->upload();
}

void DetailActivityScreenModel::repeatClass()
{
    if (m_viewModel->startRepeatedClass()) {
        emit closeRequested();
    }
}

void DetailActivityScreenModel::confirmDelete()
{
    m_viewModel->confirmDelete();
}

void DetailActivityScreenModel::clearAlert()
{
    m_viewModel->clearAlert();
}

void DetailActivityScreenModel::deleteConfirmed()
{
    m_viewModel->deleteConfirmed();
    emit closeRequested();
}

void DetailActivityScreenModel::close()
{
    emit closeRequested();
}

} // namespace VexloHistory
