#pragma once

#include <chrono>
#include <functional>

#include "Dispatch/CancellationToken.h"
#include "Dispatch/Scheduler.h"
#include "VexloPlayer/VexloPlayerExport.h"

namespace VexloPlayer::detail {

/// When a video is started again. A video that should be playing but reports an error, or shows
/// no first picture within `firstFrameDeadline` of being asked to play, is restarted; after a
/// restart the deadline runs again from the restart, twice as long each time (a machine too slow
/// for the first deadline gets more time, not only more restarts). At most `maxRestarts`
/// restarts follow one start(), so a video that cannot play is not retried for ever; each
/// restart and the giving up are logged at debug level. A video that has shown a picture is left
/// alone unless it reports an error.
/// Thread contract: the scheduler's thread; `restart` runs there, on a later turn, never inside a
/// call to this object.
class VEXLOPLAYER_EXPORT PlaybackRetry {
public:
    struct Rules {
        /// A loaded machine may take seconds to start a video; a surface that never started shows
        /// nothing however long one waits. Doubled after each restart.
        Dispatch::Duration firstFrameDeadline = std::chrono::seconds(8);
        int maxRestarts = 3;
    };

    /// `restart` gets the restart's number, from 1.
    PlaybackRetry(Dispatch::Scheduler& scheduler, std::function<void(int restart)> restart, Rules rules);
    PlaybackRetry(Dispatch::Scheduler& scheduler, std::function<void(int restart)> restart);
    ~PlaybackRetry();
    PlaybackRetry(const PlaybackRetry&) = delete;
    PlaybackRetry& operator=(const PlaybackRetry&) = delete;

    /// The video should play from now on, with no picture yet; the count of restarts starts at 0.
    void start();
    /// The video need not play any more: nothing is restarted until the next start().
    void stop();
    /// The video showed its first picture.
    void frameShown();
    /// The player reported an error. True when a restart follows (on a later turn); false when
    /// none will: not started, stopped, or the restarts are spent.
    bool failed();

    [[nodiscard]] int restarts() const noexcept { return m_restarts; }

private:
    void armDeadline();
    void cancelPending();
    void restartNow(const char* reason);

    Dispatch::Scheduler& m_scheduler;
    std::function<void(int)> m_restart;
    Rules m_rules;
    bool m_playing = false;
    bool m_frameShown = false;
    int m_restarts = 0;
    Dispatch::CancellationToken m_pending;
};

} // namespace VexloPlayer::detail
