/*
 * Counts ridden seconds on the main queue and publishes them; each new count refreshes the
 * remaining time and, through a subscription to that same count, may seek the video. The clock
 * therefore leads and the video follows. Both callbacks hold the timer weakly, so construction and
 * start are separate steps, and `stop` or destruction ends them.
 */
#include "Workout/InGameControlTimer.h"

#include <chrono>
#include <string>

#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"
#include "Reactive/WhileAlive.h"
#include "VexloPlayer/MediaTime.h"
#include "VexloPlayer/Player.h"

namespace VexloWorkout {

std::shared_ptr<InGameControlTimer> InGameControlTimer::make(Dispatch::Scheduler& main,
                                                             const std::shared_ptr<VexloPlayer::Player>& player,
                                                             std::int64_t totalDurationSeconds)
{
    // The callbacks use `weak_from_this`, which is still empty inside the constructor, so they are
    // started only once a `shared_ptr` owns the object.
    std::shared_ptr<InGameControlTimer> timer(new InGameControlTimer(main, player, totalDurationSeconds));
    timer->startClock();
    timer->startVideoSync();
    return timer;
}

InGameControlTimer::InGameControlTimer(Dispatch::Scheduler& main, const std::shared_ptr<VexloPlayer::Player>& player,
                                       std::int64_t totalDurationSeconds)
    : m_main(main), m_player(player), m_totalDurationSeconds(totalDurationSeconds)
{}

InGameControlTimer::~InGameControlTimer()
{
    stop();
    LogCentral::Logger::debug("Deinit InGameControlTimer", __FILE__, "deinit", LogCentral::GenericLogIdentifier);
}

void InGameControlTimer::startClock()
{
    if (m_clock) {
        m_clock->cancel();
    }
    m_clock = m_main.scheduleRepeating(std::chrono::seconds(1),
                                       Reactive::whileAlive(weak_from_this(), &InGameControlTimer::tick));
}

void InGameControlTimer::tick()
{
    // The repeating timer keeps firing during a pause; only the counting is skipped, so a resumed
    // ride continues from the same second.
    if (m_isPaused) {
        return;
    }
    currentTime = currentTime.get() + 1;
    updateCountDown();
}

void InGameControlTimer::updateCountDown()
{
    // With a total of 1800, second 1 gives 1799 and second 1800 gives 0; second 1801 gives -1,
    // which is not published.
    const std::int64_t remaining = m_totalDurationSeconds - currentTime.get();
    // The count-down reaches 0 at the class's end, then holds.
    if (remaining >= 0) {
        countDown = remaining;
    }
}

void InGameControlTimer::startVideoSync()
{
    // Without a player there is nothing to seek, yet the clock still counts.
    if (m_player.expired()) {
        return;
    }
    m_subscriber =
        currentTime.publisher().sink(Reactive::whileAlive(weak_from_this(), &InGameControlTimer::synchronise));
}

void InGameControlTimer::synchronise(std::int64_t workoutSeconds)
{
    auto player = m_player.lock();
    if (!player) {
        return;
    }
    // `syncSeekTime` can change the rule's flag, so the old value is read first and subscribers
    // hear of changes only, not of every second.
    const bool wasSeeking = m_sync.seeking;
    const auto target = m_sync.syncSeekTime(static_cast<double>(workoutSeconds), player->currentTime().seconds());
    if (m_sync.seeking != wasSeeking) {
        seeking = m_sync.seeking;
    }
    if (target) {
        player->seek(VexloPlayer::MediaTime::makeWithSeconds(*target, 6000));
    }
}

void InGameControlTimer::stop()
{
    m_subscriber.reset();
    if (m_clock) {
        m_clock->cancel();
        m_clock.reset();
    }
}

} // namespace VexloWorkout
