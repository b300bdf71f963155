#pragma once

#include <map>
#include <string>

#include "VexloPlayer/VexloPlayerExport.h"

namespace VexloPlayer {

/// The player's own error domain, shared by every error this library makes itself.
inline constexpr const char* errorDomain = "com.vexlo.fitness.player";

/// An error as the media platform reports it: a domain, a code within it, user information and a
/// readable description. Errors of the playback backends (and of this library) travel as this
/// value, so a caller can show or log one without knowing the backend.
struct VEXLOPLAYER_EXPORT PlatformError {
    std::string domain;
    long code = 0;
    /// Extra figures of the error, by key (e.g. "Seconds").
    std::map<std::string, float> userInfo;
    /// A human-readable text; may be empty.
    std::string localizedDescription;

    /// Code 600 in the player's domain, no user information.
    [[nodiscard]] static PlatformError createErrorExcessioveSeeking();
    /// Code 601 in the player's domain; user information "Seconds" = `seconds`.
    [[nodiscard]] static PlatformError createErrorLongTimeForLoadOfBuffer(float seconds);

    friend bool operator==(const PlatformError&, const PlatformError&) = default;
};

} // namespace VexloPlayer
