#pragma once

#include <string>

#include "VexloPlayer/VexloPlayerExport.h"

namespace VexloPlayer {

/// Where the picture goes. std::hash works on it as on any enumeration (by position).
enum class VexloPlayingOn {
    onMobile,
    onAirPlay,
};

/// "Playing on mobile" / "Playing on AirPlay".
[[nodiscard]] VEXLOPLAYER_EXPORT std::string description(VexloPlayingOn route);

} // namespace VexloPlayer
