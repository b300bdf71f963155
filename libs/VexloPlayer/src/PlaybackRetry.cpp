/*
 * Restarts a video that fails or shows no picture in time. One pending task serves both as
 * deadline and as queued restart, so arming either cancels the other, and restartNow() is where
 * both end up.
 */
#include "PlaybackRetry.h"

#include <algorithm>
#include <string>
#include <utility>

#include "DebugLine.h"

namespace VexloPlayer::detail {

PlaybackRetry::PlaybackRetry(Dispatch::Scheduler& scheduler, std::function<void(int restart)> restart, Rules rules)
    : m_scheduler(scheduler), m_restart(std::move(restart)), m_rules(rules)
{
    m_pending.cancel();
}

PlaybackRetry::PlaybackRetry(Dispatch::Scheduler& scheduler, std::function<void(int restart)> restart)
    : PlaybackRetry(scheduler, std::move(restart), Rules{})
{}

PlaybackRetry::~PlaybackRetry()
{
    // The scheduled tasks capture this object, so none may outlive it.
    m_pending.cancel();
}

void PlaybackRetry::start()
{
    m_playing = true;
    m_frameShown = false;
    m_restarts = 0;
    armDeadline();
}

void PlaybackRetry::stop()
{
    m_playing = false;
    cancelPending();
}

void PlaybackRetry::frameShown()
{
    m_frameShown = true;
    if (m_playing) {
        cancelPending();
    }
}

bool PlaybackRetry::failed()
{
    if (!m_playing) {
        return false;
    }
    // Drops the deadline, so that one failure does not lead to two restarts.
    cancelPending();
    // On a later turn: the player that reports the error may be inside its own callback.
    m_pending = m_scheduler.schedule([this] { restartNow("the player reported an error"); });
    // The count has not risen yet, as the task runs later. With three restarts spent this is
    // false, and the task only logs the giving up.
    return m_restarts < m_rules.maxRestarts;
}

void PlaybackRetry::armDeadline()
{
    cancelPending();
    // Waits 8, 16, 32, then 64 seconds under the default rules; the cap of 8 keeps the shift in
    // range for larger limits.
    m_pending = m_scheduler.schedule(m_rules.firstFrameDeadline * (1 << std::min(m_restarts, 8)), [this] {
        if (!m_frameShown) {
            restartNow("no picture arrived");
        }
    });
}

void PlaybackRetry::cancelPending()
{
    m_pending.cancel();
}

void PlaybackRetry::restartNow(const char* reason)
{
    if (!m_playing) {
        return;
    }
    if (m_restarts >= m_rules.maxRestarts) {
        debugLine(std::string("Video not restarted again: ") + reason + " after " + std::to_string(m_restarts) +
                  " restarts");
        return;
    }
    ++m_restarts;
    debugLine(std::string("Video restarted (") + std::to_string(m_restarts) + "): " + reason);
    m_frameShown = false;
    // Armed before the callback, so a stop() made inside it also cancels this new deadline.
    armDeadline();
    m_restart(m_restarts);
}

} // namespace VexloPlayer::detail
