#pragma once

#include <memory>
#include <string>

#include "VexloPlayer/MediaNotificationCenter.h"
#include "VexloPlayer/Player.h"
#include "VexloPlayer/PlayerDrawingLayer.h"
#include "VexloPlayer/PlayerItem.h"
#include "VexloPlayer/VexloPlayerExport.h"

namespace VexloPlayer {

/// A video stack: makes items, players and drawing layers that work together, and posts their
/// notifications. Backends: makeQtMediaPlatform() (QtMultimedia) and FakeMediaPlatform (scripted,
/// for tests and demos). Objects of one platform must not be mixed with another's.
/// Thread contract: one thread (the main thread for the Qt backend); everything it makes lives
/// and reports there.
class VEXLOPLAYER_EXPORT MediaPlatform {
public:
    virtual ~MediaPlatform() = default;
    MediaPlatform(const MediaPlatform&) = delete;
    MediaPlatform& operator=(const MediaPlatform&) = delete;

    /// An item for the media at `url` (loading starts when a player takes it).
    [[nodiscard]] virtual std::shared_ptr<PlayerItem> makeItem(const std::string& url) = 0;
    /// A player of `item` (may be null: a player with nothing to play).
    [[nodiscard]] virtual std::shared_ptr<Player> makePlayer(std::shared_ptr<PlayerItem> item) = 0;
    /// A player of a new item for `url`.
    [[nodiscard]] std::shared_ptr<Player> makePlayer(const std::string& url) { return makePlayer(makeItem(url)); }
    [[nodiscard]] virtual std::shared_ptr<PlayerDrawingLayer> makeDrawingLayer(std::shared_ptr<Player> player) = 0;

    [[nodiscard]] MediaNotificationCenter& notificationCenter() noexcept { return m_notificationCenter; }

protected:
    MediaPlatform() = default;

private:
    MediaNotificationCenter m_notificationCenter;
};

/// What the players of a QtMultimedia platform play.
enum class QtMediaUse {
    /// Videos with their sound, each stream decoded by the decoder GStreamer ranks first.
    playback,
    /// Silent background videos (the sign-in screens' looping intro): the sound is neither
    /// decoded nor played and the volume stays 0, and the picture is decoded by the lightest
    /// decoder installed for it, so a video shown in passing leaves little of the media framework
    /// in memory.
    silentBackground,
};

/// Where the QtMultimedia backend may take its videos from.
enum class QtMediaSources {
    /// The network only: https, or plain http from this machine. For addresses that come from
    /// a server (class videos) or a deployment, which must never open this machine's files.
    network,
    /// The network, this machine's files and bundled resources: previews and tests of local clips.
    networkAndLocal,
};

/// The QtMultimedia backend. Needs a running QGuiApplication on the calling thread.
[[nodiscard]] VEXLOPLAYER_EXPORT std::shared_ptr<MediaPlatform>
makeQtMediaPlatform(QtMediaUse use = QtMediaUse::playback, QtMediaSources sources = QtMediaSources::network);

} // namespace VexloPlayer
