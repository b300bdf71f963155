#include "Workout/SleepController.h"

#include <utility>

namespace VexloWorkout {

SleepController::SleepController(std::shared_ptr<DisplaySleepInhibitor> inhibitor) : m_inhibitor(std::move(inhibitor))
{}

SleepController::~SleepController()
{
    enable();
}

void SleepController::disable(const std::string& reason)
{
    // Forwarded every time: the inhibitor holds at most one inhibit, and retries one that failed.
    m_inhibitor->inhibit(reason);
    m_sleepDisabled = true;
}

void SleepController::enable()
{
    if (!m_sleepDisabled) {
        return;
    }
    m_inhibitor->uninhibit();
    m_sleepDisabled = false;
}

} // namespace VexloWorkout
