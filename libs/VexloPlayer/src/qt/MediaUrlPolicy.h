#pragma once

#include <expected>
#include <string>

#include "VexloPlayer/MediaPlatform.h"
#include "VexloPlayer/PlatformError.h"
#include "VexloPlayer/VexloPlayerExport.h"

namespace VexloPlayer::detail {

/// Whether the player may fetch `url`: https always; plain http only from this machine
/// (loopback), so class videos never travel unprotected; local files and bundled resources only
/// for `QtMediaSources::networkAndLocal`, so an address from a server never opens this
/// machine's files. Anything else (other schemes, unparsable text) is refused with an error in
/// the player's domain. Exported for the backend's own tests, which load the QML module and so
/// this shared library.
[[nodiscard]] VEXLOPLAYER_EXPORT std::expected<void, PlatformError> checkMediaUrl(const std::string& url,
                                                                                  QtMediaSources sources);

/// Code of the refusal above.
inline constexpr long unsupportedUrlCode = 602;

} // namespace VexloPlayer::detail
