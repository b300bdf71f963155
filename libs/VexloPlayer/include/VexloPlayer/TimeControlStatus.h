#pragma once

namespace VexloPlayer {

/// What the player's clock does: paused 0, waiting to play at the requested rate 1 (buffering),
/// playing 2.
enum class TimeControlStatus {
    paused = 0,
    waitingToPlayAtSpecifiedRate = 1,
    playing = 2,
};

} // namespace VexloPlayer
