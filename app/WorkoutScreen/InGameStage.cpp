#include "WorkoutScreen/InGameStage.h"

#include <optional>
#include <string>
#include <utility>

#include "Workout/InGameViewModel.h"
#include "Workout/PlayerController.h"

namespace VexloWorkoutScreen {

InGameStage::InGameStage(Dispatch::Scheduler& main, std::shared_ptr<VexloWorkout::InGameViewModel> viewModel,
                         std::shared_ptr<WorkoutHandBack> handBack)
    : m_main(main), m_viewModel(std::move(viewModel)), m_handBack(std::move(handBack)), m_countDown(main)
{
    // Each sink gets the value being published (a Published announces before it stores).
    m_subscriptions.insert(m_countDown.isPresented.publisher().sink([this](const bool& presented) {
        if (!presented) {
            countDownFinished();
        }
    }));
    m_subscriptions.insert(m_viewModel->playerController()->isCompleted.publisher().sink([this](const bool& completed) {
        if (completed) {
            videoCompleted();
        }
    }));
    m_subscriptions.insert(
        m_viewModel->activityResume.publisher().sink([this](const std::optional<VexloContainer::ObjectID>& activity) {
            if (activity) {
                activityFinished(*activity);
            }
        }));
    m_subscriptions.insert(m_viewModel->saveFailure.publisher().sink([this](const std::optional<std::string>& failure) {
        if (failure && !m_closed) {
            showSaveFailure = true;
        }
    }));
    m_subscriptions.insert(m_viewModel->finishedEndProcess.publisher().sink([this](const bool& finished) {
        if (finished) {
            endProcessFinished();
        }
    }));
}

InGameStage::~InGameStage() = default;

void InGameStage::screenDisappeared(bool sheetPresented)
{
    if (!sheetPresented && m_handBack) {
        m_handBack->clearTimedEvents();
    }
    // Also with a sheet open: a closed ride must never keep the display awake.
    m_viewModel->enableDisplaySleep();
}

void InGameStage::countDownFinished()
{
    if (stage.get() != Stage::countdown) {
        return;
    }
    // The countdown's disappearance starts the class; the ride's appearance starts the session
    // (once however often the ride shows: the session guards its own start).
    m_viewModel->isPlaying = true;
    stage = Stage::ride;
    m_viewModel->onAppear();
}

void InGameStage::videoCompleted()
{
    if (stage.get() != Stage::uploading) {
        stage = Stage::uploading;
    }
}

bool InGameStage::close()
{
    if (m_closed) {
        return false;
    }
    m_closed = true;
    m_viewModel->enableDisplaySleep();
    return true;
}

void InGameStage::activityFinished(VexloContainer::ObjectID activity)
{
    // The stored activity's duration is written by the recorder on the store's own queue.
    if (!close()) {
        return;
    }
    // Not tied to this object: the summary opens after the screen has gone.
    m_main.schedule([handBack = m_handBack] {
        if (handBack) {
            handBack->closeWorkout();
        }
    });
    m_main.schedule(summaryDelay, [handBack = m_handBack, activity] {
        if (handBack) {
            handBack->showSummary(activity);
        }
    });
}

void InGameStage::saveFailureAcknowledged()
{
    if (showSaveFailure.get()) {
        showSaveFailure = false;
    }
    endProcessFinished();
}

void InGameStage::endProcessFinished()
{
    if (!close()) {
        return;
    }
    m_main.schedule([handBack = m_handBack] {
        if (handBack) {
            handBack->closeWorkout();
        }
    });
}

} // namespace VexloWorkoutScreen
