#include "FrameSharing.h"

#include <algorithm>

namespace VexloPlayer::detail {

std::optional<Dispatch::TimePoint> FrameSharing::pictureReady(Dispatch::TimePoint now,
                                                              Dispatch::Duration longestWait) const
{
    if (!m_lastOther || !m_otherInterval || longestWait <= Dispatch::Duration::zero()) {
        return std::nullopt;
    }
    // Others that have missed three of their beats have stopped (the motion is at rest: one of
    // them may have fallen into a frame this picture asked for); one that is late may come at any
    // moment.
    const auto interval = *m_otherInterval;
    if (now - *m_lastOther > 3 * interval) {
        return std::nullopt;
    }
    const auto due = std::max(now, *m_lastOther + interval);
    const auto deadline = now + longestWait;
    if (due > deadline) {
        return std::nullopt;
    }
    return deadline;
}

void FrameSharing::frameDrawn(Dispatch::TimePoint now, bool asked)
{
    if (asked) {
        return;
    }
    if (m_lastOther && now > *m_lastOther) {
        m_otherInterval = now - *m_lastOther;
    }
    m_lastOther = now;
}

} // namespace VexloPlayer::detail
