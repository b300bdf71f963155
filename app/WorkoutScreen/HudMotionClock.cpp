#include "WorkoutScreen/HudMotionClock.h"

#include <algorithm>

#include "Dispatch/Scheduler.h"

namespace VexloWorkoutScreen {

HudMotionClock::Listening& HudMotionClock::Listening::operator=(Listening&& other) noexcept
{
    if (this != &other) {
        if (m_clock) {
            m_clock->remove(m_id);
        }
        m_clock = std::exchange(other.m_clock, nullptr);
        m_id = other.m_id;
    }
    return *this;
}

HudMotionClock::Listening::~Listening()
{
    if (m_clock) {
        m_clock->remove(m_id);
    }
}

HudMotionClock::HudMotionClock(Dispatch::Scheduler& scheduler, Dispatch::Duration ownPace)
    : m_scheduler(scheduler), m_ownPace(ownPace)
{}

HudMotionClock::~HudMotionClock()
{
    // The ticks call back into this clock: none may come after it.
    stop();
}

HudMotionClock::Listening HudMotionClock::listen(Listener listener)
{
    const auto id = m_nextId++;
    m_listeners.emplace_back(id, std::move(listener));
    return Listening(*this, id);
}

void HudMotionClock::setTempo(Dispatch::Duration interval)
{
    interval = std::max(interval, Dispatch::Duration::zero());
    if (interval == m_tempo) {
        return;
    }
    m_tempo = interval;
    stop();
    if (m_tempo > Dispatch::Duration::zero()) {
        start(m_tempo);
    } else if (m_moving) {
        start(m_ownPace);
    }
}

void HudMotionClock::wake()
{
    m_moving = true;
    if (!m_ticks) {
        start(m_ownPace);
    }
}

void HudMotionClock::start(Dispatch::Duration interval)
{
    m_ticks = m_scheduler.scheduleRepeating(interval, [this] { tick(); });
}

void HudMotionClock::stop()
{
    if (m_ticks) {
        m_ticks->cancel();
        m_ticks.reset();
    }
}

void HudMotionClock::tick()
{
    bool moving = false;
    // By index, on a copy: a listener may come or go while the listeners are called.
    for (std::size_t i = 0; i < m_listeners.size(); ++i) {
        const auto listener = m_listeners[i].second;
        moving = listener() || moving;
    }
    m_moving = moving;
    if (!m_moving && m_tempo == Dispatch::Duration::zero()) {
        stop();
    }
}

void HudMotionClock::remove(std::uint64_t id)
{
    std::erase_if(m_listeners, [id](const auto& entry) { return entry.first == id; });
}

} // namespace VexloWorkoutScreen
