#pragma once

#include "VexloPlayer/PlatformError.h"
#include "VexloPlayer/VexloPlayerExport.h"

namespace VexloPlayer {

/// Failures a caller of the player may raise; the player raises none itself.
/// std::hash works on it as on any enumeration.
enum class PlayerControlError {
    excessiveSeeking,
    longTimeForLoadOfBuffer,
};

/// The platform form of the error: domain "VexloPlayer.PlayerControlError", code = the case's
/// position (excessiveSeeking 0, longTimeForLoadOfBuffer 1), no user information.
[[nodiscard]] VEXLOPLAYER_EXPORT PlatformError toPlatformError(PlayerControlError error);

} // namespace VexloPlayer
