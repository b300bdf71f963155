#pragma once

#include <memory>
#include <optional>

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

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
/// end question (its texts, and the session's answer to each of its buttons). The play state and
/// whether the question is open are the session's, shown as it publishes them.
/// Thread contract: main thread; the question's answers run on a later turn of `main`.
class InGameSessionModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the workout screen's container")
    Q_PROPERTY(bool isPlaying READ isPlaying WRITE setPlaying NOTIFY isPlayingChanged)
    // The end question.
    Q_PROPERTY(bool showAlertClose READ showAlertClose NOTIFY alertChanged)
    Q_PROPERTY(QString alertTitleKey READ alertTitleKey NOTIFY alertChanged)
    Q_PROPERTY(QString alertMessageKey READ alertMessageKey NOTIFY alertChanged)
    Q_PROPERTY(QString alertFirstButtonKey READ alertFirstButtonKey NOTIFY alertChanged)
    Q_PROPERTY(QString alertSecondButtonKey READ alertSecondButtonKey NOTIFY alertChanged)

public:
    InGameSessionModel(Dispatch::Scheduler& main, std::shared_ptr<VexloWorkout::InGameViewModel> viewModel,
                       QObject* parent = nullptr);
    ~InGameSessionModel() override;

    [[nodiscard]] bool isPlaying() const { return m_isPlaying; }
    /// Plays or pauses the class and its clock; the property follows the session on a later turn.
    void setPlaying(bool playing);
    [[nodiscard]] bool showAlertClose() const { return m_showAlertClose; }
    [[nodiscard]] QString alertTitleKey() const { return m_alert.title; }
    [[nodiscard]] QString alertMessageKey() const { return m_alert.message; }
    [[nodiscard]] QString alertFirstButtonKey() const { return m_alert.firstButton; }
    [[nodiscard]] QString alertSecondButtonKey() const { return m_alert.secondButton; }

    /// The play and pause button or the space bar.
    Q_INVOKABLE void togglePlay();
    /// The rider asks to end the ride: the ride pauses and the end question opens (saving from
    /// 300 s ridden, without saving below).
    Q_INVOKABLE void requestClose();
    /// A button of the end question, 0 for the first and 1 for the second: the question closes at
    /// once, and the session applies the answer on a later turn.
    Q_INVOKABLE void chooseAlertButton(int index);

signals:
    void isPlayingChanged();
    void alertChanged();
    /// The session has taken the rider's answer to the end question (the in-game menu closes).
    void endQuestionAnswered();

private:
    struct AlertTexts {
        QString title;
        QString message;
        QString firstButton;
        QString secondButton;
        friend bool operator==(const AlertTexts&, const AlertTexts&) = default;
    };

    void closeAlertChosen(VexloWorkout::FinishInGameState state);

    std::shared_ptr<VexloWorkout::InGameViewModel> m_viewModel;
    bool m_isPlaying = false;
    bool m_showAlertClose = false;
    AlertTexts m_alert;
    std::optional<VexloWorkout::FinishInGameAlert> m_openAlert;
    DispatchQt::QtEdge m_edge;
};

} // namespace VexloWorkoutScreen
