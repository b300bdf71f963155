#include "InGameSessionModel.h"

#include <string_view>
#include <utility>

#include "Workout/InGameViewModel.h"

namespace VexloWorkoutScreen {
namespace {

QString key(std::string_view value)
{
    return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
}

} // namespace

InGameSessionModel::InGameSessionModel(Dispatch::Scheduler& main,
                                       std::shared_ptr<VexloWorkout::InGameViewModel> viewModel, QObject* parent)
    : QObject(parent), m_viewModel(std::move(viewModel)), m_edge(main)
{
    m_edge.bind(m_viewModel->isPlaying, m_isPlaying, this, &InGameSessionModel::isPlayingChanged);
    m_edge.bind(m_viewModel->showAlertClose, m_showAlertClose, this, &InGameSessionModel::alertChanged);
}

InGameSessionModel::~InGameSessionModel() = default;

void InGameSessionModel::setPlaying(bool playing)
{
    m_viewModel->isPlaying = playing;
}

void InGameSessionModel::togglePlay()
{
    setPlaying(!m_viewModel->isPlaying.get());
}

void InGameSessionModel::requestClose()
{
    if (m_viewModel->showAlertClose.get()) {
        return;
    }
    m_viewModel->isPlaying = false;
    m_openAlert = VexloWorkout::FinishInGameUseCase::execute(
        m_viewModel->currentTime(), [this](VexloWorkout::FinishInGameState state) { closeAlertChosen(state); });
    DispatchQt::QtEdge::assign(m_alert,
                               {key(m_openAlert->title.key), key(m_openAlert->message.key),
                                key(m_openAlert->firstButton.key), key(m_openAlert->secondButton.key)},
                               this, &InGameSessionModel::alertChanged);
    m_viewModel->showAlertClose = true;
    DispatchQt::QtEdge::assign(m_showAlertClose, true, this, &InGameSessionModel::alertChanged);
}

void InGameSessionModel::chooseAlertButton(int index)
{
    if (!m_openAlert || !m_viewModel->showAlertClose.get()) {
        return;
    }
    // The question closes at once; its answer runs on a later turn.
    m_viewModel->showAlertClose = false;
    DispatchQt::QtEdge::assign(m_showAlertClose, false, this, &InGameSessionModel::alertChanged);
    auto action = index == 0 ? m_openAlert->firstAction : m_openAlert->secondAction;
    m_openAlert.reset();
    m_edge.later([action = std::move(action)] {
        if (action) {
            action();
        }
    });
}

void InGameSessionModel::closeAlertChosen(VexloWorkout::FinishInGameState state)
{
    m_viewModel->handleFinishState(state);
    emit endQuestionAnswered();
}

} // namespace VexloWorkoutScreen
