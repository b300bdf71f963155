#pragma once

#include <functional>

#include "Dispatch/Scheduler.h"
#include "PlaybackRetry.h"
#include "VexloPlayer/VexloPlayerExport.h"

namespace VexloPlayer::detail {

/// When a backend makes its playback of the current item again. Once the item's picture stream
/// has been found (the media was reached and holds video), a failure, or a first picture that
/// does not come in time, is the playback's own fault (a video surface that a busy main thread
/// did not start, a decoder that stopped): the playback is made again as PlaybackRetry says. A
/// failure before that (a missing file, a refused or unreachable address, no picture stream) is
/// final, as is one after the restarts are spent. Restarts keep counting for one item; a new
/// item starts afresh.
/// Thread contract: the scheduler's thread; `restart` runs there, on a later turn, never inside a
/// call to this object.
class VEXLOPLAYER_EXPORT PlaybackRecovery {
public:
    PlaybackRecovery(Dispatch::Scheduler& scheduler, std::function<void()> restart, PlaybackRetry::Rules rules);
    PlaybackRecovery(Dispatch::Scheduler& scheduler, std::function<void()> restart);

    /// A new item (or none) is loading: nothing is watched until its picture stream is found.
    void itemChanged();
    /// The current item's picture stream was found: the wait for its first picture starts.
    void videoFound();
    /// A picture arrived (its stream was found, whether or not videoFound() was heard first).
    void frameShown();
    /// The playback failed; `videoFound`: the backend knows of a picture stream by now (its
    /// notice may still be on its way). True when a restart follows, so the error is not final.
    [[nodiscard]] bool failed(bool videoFound);

    [[nodiscard]] int restarts() const noexcept { return m_retry.restarts(); }

private:
    PlaybackRetry m_retry;
    bool m_videoFound = false;
};

} // namespace VexloPlayer::detail
