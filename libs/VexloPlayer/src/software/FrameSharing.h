#pragma once

#include <optional>

#include "Dispatch/Time.h"
#include "VexloPlayer/VexloPlayerExport.h"

namespace VexloPlayer::detail {

/// Whether a new video picture waits to be drawn in a frame the window draws for something else
/// (the head-up display's motion) instead of asking for a frame of its own, so that the video's
/// pictures and the other changes share frames rather than add up. A picture waits only when the
/// other frames come regularly and the next one is due within the wait a picture may have (less
/// than one video frame); it is then drawn by that frame, or in one of its own at the deadline.
/// Thread contract: one thread at a time.
class FrameSharing {
public:
    /// The picture's deadline when it waits; nothing when it asks for a frame at once.
    [[nodiscard]] VEXLOPLAYER_EXPORT std::optional<Dispatch::TimePoint>
    pictureReady(Dispatch::TimePoint now, Dispatch::Duration longestWait) const;
    /// The window draws a frame; `asked`: this picture asked for it itself.
    VEXLOPLAYER_EXPORT void frameDrawn(Dispatch::TimePoint now, bool asked);

private:
    /// The last two frames drawn for something else, the later one last.
    std::optional<Dispatch::TimePoint> m_lastOther;
    std::optional<Dispatch::Duration> m_otherInterval;
};

} // namespace VexloPlayer::detail
