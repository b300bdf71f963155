#include "WorkoutScreen/CountDownSequence.h"

namespace VexloWorkoutScreen {

CountDownSequence::~CountDownSequence()
{
    if (m_timer) {
        m_timer->cancel();
    }
}

void CountDownSequence::start()
{
    if (m_timer) {
        return;
    }
    m_timer = m_main.scheduleRepeating(interval, [this] { tick(); });
}

std::string CountDownSequence::textOf(int count)
{
    return isGo(count) ? std::string("Go") : std::to_string(count);
}

void CountDownSequence::tick()
{
    if (!isPresented.get()) {
        return;
    }
    currentTime = currentTime.get() - 1;
    if (currentTime.get() < 0) {
        m_timer->cancel();
        isPresented = false;
    }
}

} // namespace VexloWorkoutScreen
