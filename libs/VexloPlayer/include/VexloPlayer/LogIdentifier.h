#pragma once

#include <string_view>

namespace VexloPlayer {

/// The identifier the player's log lines carry (playback rebuilds and retries, the media
/// platform's errors); a program turns it on in its logger to have them written.
inline constexpr std::string_view logIdentifier = "VexloPlayer";

} // namespace VexloPlayer
