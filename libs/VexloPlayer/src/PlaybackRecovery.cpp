/*
 * Puts a gate in front of PlaybackRetry: the retry starts only once the current item is known to
 * hold video, and a new item closes the gate again.
 */
#include "PlaybackRecovery.h"

#include <utility>

namespace VexloPlayer::detail {

PlaybackRecovery::PlaybackRecovery(Dispatch::Scheduler& scheduler, std::function<void()> restart,
                                   PlaybackRetry::Rules rules)
    : m_retry(
          scheduler, [restart = std::move(restart)](int) { restart(); }, rules)
{}

PlaybackRecovery::PlaybackRecovery(Dispatch::Scheduler& scheduler, std::function<void()> restart)
    : PlaybackRecovery(scheduler, std::move(restart), PlaybackRetry::Rules{})
{}

void PlaybackRecovery::itemChanged()
{
    m_videoFound = false;
    m_retry.stop();
}

void PlaybackRecovery::videoFound()
{
    // Once per item: a restarted playback finds its stream again, and its restarts keep counting.
    if (m_videoFound) {
        return;
    }
    m_videoFound = true;
    m_retry.start();
}

void PlaybackRecovery::frameShown()
{
    // Must come first: it may start the retry, which clears the picture flag and arms a deadline
    // that the next call then cancels.
    videoFound();
    m_retry.frameShown();
}

bool PlaybackRecovery::failed(bool videoFound)
{
    if (videoFound) {
        // Without this, a failure that overtakes the notice would find the retry not started and
        // count as final.
        this->videoFound();
    }
    return m_retry.failed();
}

} // namespace VexloPlayer::detail
