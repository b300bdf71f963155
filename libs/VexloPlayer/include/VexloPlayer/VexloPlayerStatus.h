#pragma once

#include <optional>
#include <string>
#include <utility>

#include "VexloPlayer/PlatformError.h"
#include "VexloPlayer/VexloPlayerExport.h"

namespace VexloPlayer {

/// What the player is doing: playback state, buffering, or a failure with its error.
/// Deliberately not comparable (the error case carries an arbitrary error): match on kind().
/// A plain value; any thread.
class VEXLOPLAYER_EXPORT VexloPlayerStatus {
public:
    enum class Kind {
        error,
        unknown,
        playing,
        paused,
        seeking,
        sought,
        completed,
        playbackBufferEmpty,
        playbackLikelyToKeepUp,
        playbackBufferFull,
    };

    /// The failure case, carrying the platform's error.
    [[nodiscard]] static VexloPlayerStatus error(PlatformError error);
    /// Any case but `error` (asking for Kind::error here gives an error with no text).
    [[nodiscard]] static VexloPlayerStatus of(Kind kind);

    [[nodiscard]] Kind kind() const noexcept { return m_kind; }
    /// The error of the `error` case; empty for every other case.
    [[nodiscard]] const std::optional<PlatformError>& errorValue() const noexcept { return m_error; }

    /// "Playing", "Paused", ... ; the error case is "Error " followed by the error's text.
    [[nodiscard]] std::string description() const;

private:
    VexloPlayerStatus(Kind kind, std::optional<PlatformError> error) : m_kind(kind), m_error(std::move(error)) {}

    Kind m_kind;
    std::optional<PlatformError> m_error;
};

} // namespace VexloPlayer
