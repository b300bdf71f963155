#pragma once

namespace VexloPlayer {

/// Whether an item can play: unknown 0, ready to play 1, failed 2 (the numbers are reported).
enum class PlayerItemStatus {
    unknown = 0,
    readyToPlay = 1,
    failed = 2,
};

} // namespace VexloPlayer
