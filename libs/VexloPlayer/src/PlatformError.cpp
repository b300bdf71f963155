/*
 * Builds the library's error values, which carry a domain and a code but no localized text.
 */
#include "VexloPlayer/PlatformError.h"

#include "VexloPlayer/PlayerControlError.h"

namespace VexloPlayer {

PlatformError PlatformError::createErrorExcessioveSeeking()
{
    return PlatformError{.domain = errorDomain, .code = 600, .userInfo = {}, .localizedDescription = {}};
}

PlatformError PlatformError::createErrorLongTimeForLoadOfBuffer(float seconds)
{
    return PlatformError{
        .domain = errorDomain, .code = 601, .userInfo = {{"Seconds", seconds}}, .localizedDescription = {}};
}

PlatformError toPlatformError(PlayerControlError error)
{
    // The code is the enumerator's number, so reordering PlayerControlError changes what is
    // reported; the separate domain keeps these codes apart from 600 and 601.
    return PlatformError{.domain = "VexloPlayer.PlayerControlError",
                         .code = static_cast<long>(error),
                         .userInfo = {},
                         .localizedDescription = {}};
}

} // namespace VexloPlayer
