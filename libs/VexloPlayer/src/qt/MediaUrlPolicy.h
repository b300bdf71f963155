#pragma once

#include <expected>
#include <string>
#include <string_view>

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

/// The rule above for an address from the network, given by its parts as the reader that fetches
/// it parsed them (`scheme` in lower case; `host` as a URL writes it, an IPv6 address in brackets
/// or not): https to any host; plain http only to "localhost", "::1" or an address of
/// 127.0.0.0/8 written as four decimal parts of 0 to 255 ("127.0.0.1.example" is not one). The
/// player's own http source applies it to every address it opens, those inside a stream too.
/// Thread contract: a pure function; any thread.
[[nodiscard]] VEXLOPLAYER_EXPORT std::expected<void, PlatformError> checkNetworkAddress(std::string_view scheme,
                                                                                        std::string_view host);

/// Code of the refusal above.
inline constexpr long unsupportedUrlCode = 602;

} // namespace VexloPlayer::detail
