/*
 * Builds player status values and turns them, and the playback route, into text. The two factories
 * keep one rule between them: a status of kind error carries an error value, and one made by of()
 * with another kind carries none.
 */
#include "VexloPlayer/VexloPlayerStatus.h"

#include "VexloPlayer/VexloPlayingOn.h"

namespace VexloPlayer {

VexloPlayerStatus VexloPlayerStatus::error(PlatformError error)
{
    return VexloPlayerStatus{Kind::error, std::move(error)};
}

VexloPlayerStatus VexloPlayerStatus::of(Kind kind)
{
    // Without this branch an error status could exist with no error inside. Here it gets a default
    // PlatformError instead.
    if (kind == Kind::error) {
        return error(PlatformError{});
    }
    return VexloPlayerStatus{kind, std::nullopt};
}

std::string VexloPlayerStatus::description() const
{
    switch (m_kind) {
    case Kind::error:
        return "Error " + (m_error ? m_error->localizedDescription : std::string{});
    case Kind::unknown:
        return "Unknown";
    case Kind::playing:
        return "Playing";
    case Kind::paused:
        return "Paused";
    case Kind::seeking:
        return "Seeking";
    case Kind::sought:
        return "Sought";
    case Kind::completed:
        return "Completed";
    case Kind::playbackBufferEmpty:
        // The text is part of the player's interface and kept as it has always read.
        return "Buffer Emplty";
    case Kind::playbackLikelyToKeepUp:
        return "Likely to keep up";
    case Kind::playbackBufferFull:
        return "Buffer full";
    }
    // Reached only by a value outside the enumeration, since each case returns.
    return "Unknown";
}

std::string description(VexloPlayingOn route)
{
    switch (route) {
    case VexloPlayingOn::onMobile:
        return "Playing on mobile";
    case VexloPlayingOn::onAirPlay:
        return "Playing on AirPlay";
    }
    // A route outside the two listed gives an empty text.
    return {};
}

} // namespace VexloPlayer
