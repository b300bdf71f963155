/*
 * Carries the rider's play, pause and end commands to the shared session and mirrors two of its
 * values as Qt properties. Play commands write to the session only; the bindings made in the
 * constructor bring the result back and raise the change signals. Asking to end the ride pauses
 * it, builds a fresh alert and opens it, and the chosen answer returns through closeAlertChosen to
 * the session.
 */
#include "InGameSessionModel.h"

#include <utility>

#include <QPointer>

#include "Components/VEXLODezedozAlerts.h"
#include "DispatchQt/PropertyUpdates.h"
#include "Reactive/WhileAlive.h"
#include "Workout/InGameViewModel.h"

namespace VexloWorkoutScreen {
namespace {

/// The catalogue's end question for the question the ride asks.
VexloComponents::VEXLODezedozAlerts endQuestion(VexloWorkout::FinishInGameAlert question)
{
    using Alerts = VexloComponents::VEXLODezedozAlerts;
    if (question.kind == VexloWorkout::FinishInGameAlert::Kind::endInGame) {
        return Alerts::endInGame(std::move(question.firstAction), std::move(question.secondAction));
    }
    return Alerts::endInGameWithoutSave(std::move(question.firstAction), std::move(question.secondAction));
}

/// The session's `showAlertClose`, held weakly: the alert's taps run a turn later.
VexloComponents::Binding<bool> showAlertCloseOf(const std::shared_ptr<VexloWorkout::InGameViewModel>& viewModel)
{
    std::weak_ptr<VexloWorkout::InGameViewModel> weak = viewModel;
    return {[weak] {
                // Stays false when the session is gone, so an alert that outlives the ride reads
                // as closed.
                bool shown = false;
                Reactive::whileAlive(
                    weak, [&shown](VexloWorkout::InGameViewModel& alive) { shown = alive.showAlertClose.get(); })();
                return shown;
            },
            Reactive::whileAlive(
                weak, [](VexloWorkout::InGameViewModel& alive, const bool& shown) { alive.showAlertClose = shown; })};
}

} // namespace

InGameSessionModel::InGameSessionModel(Dispatch::Scheduler& main,
                                       std::shared_ptr<VexloWorkout::InGameViewModel> viewModel, QObject* parent)
    : QObject(parent), m_main(main), m_viewModel(std::move(viewModel)), m_edge(main)
{
    m_edge.bind(m_viewModel->isPlaying, m_isPlaying, this, &InGameSessionModel::isPlayingChanged);
    m_edge.bind(m_viewModel->showAlertClose, m_showAlertClose, this, &InGameSessionModel::showAlertCloseChanged);
}

InGameSessionModel::~InGameSessionModel() = default;

void InGameSessionModel::setPlaying(bool playing)
{
    m_viewModel->isPlaying = playing;
}

void InGameSessionModel::togglePlay()
{
    // Reads the session rather than m_isPlaying, which lags by a turn: two quick taps would
    // otherwise both see the old state and ask for the same thing.
    setPlaying(!m_viewModel->isPlaying.get());
}

void InGameSessionModel::requestClose()
{
    // A repeated request must not replace the alert the rider is already looking at.
    if (m_viewModel->showAlertClose.get()) {
        return;
    }
    m_viewModel->isPlaying = false;
    // The answer comes on a later turn, when this model may be gone; the QPointer is then null and
    // the answer is dropped.
    auto question = VexloWorkout::FinishInGameUseCase::execute(
        m_viewModel->currentTime(), [self = QPointer<InGameSessionModel>(this)](VexloWorkout::FinishInGameState state) {
            if (self) {
                self->closeAlertChosen(state);
            }
        });
    // With questions A, B and C asked in turn, asking C destroys A, retires B and makes C current.
    m_retiredAlert = std::exchange(
        m_closeAlert, std::make_unique<VexloComponents::CustomAlertModel>(endQuestion(std::move(question)).alertModel(),
                                                                          showAlertCloseOf(m_viewModel), m_main));
    m_viewModel->showAlertClose = true;
    // Each question is a new alert; the view reads both once they are stored.
    DispatchQt::PropertyUpdates updates(this);
    // Stored here instead of waiting for the binding's later turn, so the open flag and the new
    // alert reach the view together.
    updates.assign(m_showAlertClose, true, &InGameSessionModel::showAlertCloseChanged);
    emit closeAlertChanged();
}

void InGameSessionModel::closeAlertChosen(VexloWorkout::FinishInGameState state)
{
    m_viewModel->handleFinishState(state);
    emit endQuestionAnswered();
}

} // namespace VexloWorkoutScreen
