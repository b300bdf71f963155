#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include "Dispatch/Scheduler.h"
#include "Reactive/CancellableSet.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"
#include "VexloContainer/ObjectID.h"
#include "WorkoutScreen/CountDownSequence.h"
#include "WorkoutScreen/WorkoutHandBack.h"

namespace VexloWorkout {
class InGameViewModel;
}

namespace VexloWorkoutScreen {

/// The workout screen's stage and its transitions, from the start countdown to the hand-back of
/// the finished ride:
///
/// - countdown → ride when the countdown has run: the class plays, and entering the ride starts
///   the session (`InGameViewModel::onAppear`);
/// - countdown or ride → uploading when the class video has played to its end (also while the
///   countdown is still up; it is not shown again);
/// - the end: a saved ride (`activityResume`) closes the workout on the next turn and opens its
///   summary 1 s later, also when the screen has gone meanwhile; an unsaved one
///   (`finishedEndProcess`) only closes. Either lets the display sleep again, once. A rider's end
///   keeps the stage where it is until the session publishes it;
/// - a failed final save (`saveFailure`) raises `showSaveFailure`; the workout closes when the
///   rider has read it (`saveFailureAcknowledged`). The ride stays in the store as far as it was
///   saved; nothing uploads it by itself, the rider can from its detail in the history.
///
/// The first values of what it follows (no activity, not ended, video playing) change nothing.
/// Thread contract: main thread; the countdown's ticks and the hand-back run on `main`.
class InGameStage {
public:
    enum class Stage { countdown, ride, uploading };

    /// The delay between closing a saved ride and opening its summary.
    static constexpr Dispatch::Duration summaryDelay = std::chrono::seconds(1);

    InGameStage(Dispatch::Scheduler& main, std::shared_ptr<VexloWorkout::InGameViewModel> viewModel,
                std::shared_ptr<WorkoutHandBack> handBack);
    ~InGameStage();
    InGameStage(const InGameStage&) = delete;
    InGameStage& operator=(const InGameStage&) = delete;

    Reactive::ObservableObjectPublisher objectWillChange;
    Reactive::Published<Stage> stage{objectWillChange, Stage::countdown};
    /// The failed-save alert is up.
    Reactive::Published<bool> showSaveFailure{objectWillChange, false};

    /// The start countdown; its end moves the screen to the ride.
    [[nodiscard]] const CountDownSequence& countDown() const { return m_countDown; }

    /// The countdown came on screen: its ticks start (once).
    void countDownAppeared() { m_countDown.start(); }
    /// The screen left the window. Without a sheet over it the ride's timed analytics events are
    /// dropped; the display may sleep again in every case.
    void screenDisappeared(bool sheetPresented);
    /// The rider closed the failed-save alert: the workout closes (once).
    void saveFailureAcknowledged();

private:
    void countDownFinished();
    void videoCompleted();
    void activityFinished(VexloContainer::ObjectID activity);
    void endProcessFinished();
    /// The session has ended: from here on nothing closes again.
    [[nodiscard]] bool close();

    Dispatch::Scheduler& m_main;
    std::shared_ptr<VexloWorkout::InGameViewModel> m_viewModel;
    std::shared_ptr<WorkoutHandBack> m_handBack;
    CountDownSequence m_countDown;
    bool m_closed = false;
    Reactive::CancellableSet m_subscriptions;
};

} // namespace VexloWorkoutScreen
