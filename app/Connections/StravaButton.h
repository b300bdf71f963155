#pragma once

namespace VexloConnections {

/// The Strava connect button's rules: one of three looks from the connection service's two
/// flags. It keeps no state; the service alone changes the flags.
/// Thread contract: a value; any thread.
struct StravaButton {
    enum class Look {
        /// A link or unlink is running: the dimmed connect artwork, which takes no press.
        loading,
        /// Not linked: the connect artwork; a press starts linking.
        connect,
        /// Linked: the disconnect text; a press unlinks.
        disconnect,
    };

    [[nodiscard]] static constexpr Look look(bool isLoading, bool isConnected)
    {
        if (isLoading) {
            return Look::loading;
        }
        return isConnected ? Look::disconnect : Look::connect;
    }
};

} // namespace VexloConnections
