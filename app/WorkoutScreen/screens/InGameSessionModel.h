#pragma once

#include <memory>

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "CustomAlertModel.h"
#include "DispatchQt/QtEdge.h"
#include "Workout/FinishInGameUseCase.h"

namespace Dispatch {
class Scheduler;
}
namespace VexloWorkout {
class InGameViewModel;
}

namespace VexloWorkoutScreen {

/// The rider's commands to the ride's session: play and pause, and ending the ride through the
/// end question, shown on the application's own alert (`closeAlert`: saving from 300 s ridden,
/// without saving below). The play state and whether the question is open are the session's,
/// shown as it publishes them.
/// Thread contract: main thread; the question's answers run on a later turn of `main`.
class InGameSessionModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the workout screen's container")
    Q_PROPERTY(bool isPlaying READ isPlaying WRITE setPlaying NOTIFY isPlayingChanged)
    // The end question.
    Q_PROPERTY(bool showAlertClose READ showAlertClose NOTIFY showAlertCloseChanged)
    /// The question last asked; null before the first.
    Q_PROPERTY(VexloComponents::CustomAlertModel* closeAlert READ closeAlert NOTIFY closeAlertChanged)

public:
    InGameSessionModel(Dispatch::Scheduler& main, std::shared_ptr<VexloWorkout::InGameViewModel> viewModel,
                       QObject* parent = nullptr);
    ~InGameSessionModel() override;

    [[nodiscard]] bool isPlaying() const { return m_isPlaying; }
    /// Plays or pauses the class and its clock; the property follows the session on a later turn.
    void setPlaying(bool playing);
    [[nodiscard]] bool showAlertClose() const { return m_showAlertClose; }
    [[nodiscard]] VexloComponents::CustomAlertModel* closeAlert() const { return m_closeAlert.get(); }

    /// The play and pause button or the space bar.
    Q_INVOKABLE void togglePlay();
    /// The rider asks to end the ride: the ride pauses and the end question opens. A button of
    /// the question closes it (on the next turn), then the session applies the answer.
    Q_INVOKABLE void requestClose();

signals:
    void isPlayingChanged();
    void showAlertCloseChanged();
    void closeAlertChanged();
    /// The session has taken the rider's answer to the end question (the in-game menu closes).
    void endQuestionAnswered();

private:
    void closeAlertChosen(VexloWorkout::FinishInGameState state);

    Dispatch::Scheduler& m_main;
    std::shared_ptr<VexloWorkout::InGameViewModel> m_viewModel;
    bool m_isPlaying = false;
    bool m_showAlertClose = false;
    std::unique_ptr<VexloComponents::CustomAlertModel> m_closeAlert;
    /// The question before, kept until the next one: its view may still read it while it goes.
    std::unique_ptr<VexloComponents::CustomAlertModel> m_retiredAlert;
    DispatchQt::QtEdge m_edge;
};

} // namespace VexloWorkoutScreen
