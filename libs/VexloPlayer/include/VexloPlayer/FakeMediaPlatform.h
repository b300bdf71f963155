#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "VexloPlayer/MediaPlatform.h"
#include "VexloPlayer/VexloPlayerExport.h"

namespace VexloPlayer {

class FakeMediaPlatform;

/// A scripted item: the test (or a demo) reports what a real backend would see.
/// Thread contract: the FakeMediaPlatform's thread, as everything it makes.
class VEXLOPLAYER_EXPORT FakePlayerItem final : public PlayerItem {
public:
    explicit FakePlayerItem(std::string url) : PlayerItem(std::move(url)) {}

    using PlayerItem::appendAccessLogEvent;
    using PlayerItem::reportDuration;
    using PlayerItem::reportError;
    using PlayerItem::reportLoadedTimeRanges;
    using PlayerItem::reportPlaybackBufferEmpty;
    using PlayerItem::reportPlaybackBufferFull;
    using PlayerItem::reportPlaybackLikelyToKeepUp;
    using PlayerItem::reportStatus;
};

/// A scripted player. play()/pause() act at once (rate and time-control status follow
/// immediately); seeks wait until finishSeek(); the clock moves only through setCurrentTime().
class VEXLOPLAYER_EXPORT FakePlayer final : public Player {
public:
    FakePlayer(std::shared_ptr<FakeMediaPlatform> platform, std::shared_ptr<PlayerItem> item);

    void play() override;
    void pause() override;
    [[nodiscard]] MediaTime currentTime() const override { return m_currentTime; }
    void replaceCurrentItem(std::shared_ptr<PlayerItem> item) override;
    void setVolume(float volume) override;

    // --- Scripting ----------------------------------------------------------------------------
    /// Every seek asked for, in order (with the time exactly as given).
    [[nodiscard]] const std::vector<MediaTime>& seekRequests() const noexcept { return m_seekRequests; }
    /// Counts of play() and pause() calls.
    [[nodiscard]] int playCount() const noexcept { return m_playCount; }
    [[nodiscard]] int pauseCount() const noexcept { return m_pauseCount; }
    /// Lands the pending seek: the clock moves to its time and its completion runs with true.
    void finishSeek();
    void setCurrentTime(MediaTime time) { m_currentTime = time; }
    /// The current item reaches its end: the clock stops at its duration, the player pauses and
    /// the platform posts the item's did-play-to-end notification.
    void playToEnd();
    /// Reports a time-control status at a rate, as a backend would.
    void report(TimeControlStatus status, double rate);
    using Player::reportError;

protected:
    void startSeek(MediaTime time) override;

private:
    std::shared_ptr<FakeMediaPlatform> m_platform;
    MediaTime m_currentTime = MediaTime::zero();
    std::optional<MediaTime> m_seekTarget;
    std::vector<MediaTime> m_seekRequests;
    int m_playCount = 0;
    int m_pauseCount = 0;
};

/// A scripted drawing layer: readiness changes only through setReadyForDisplay().
/// Thread contract: the FakeMediaPlatform's thread.
class VEXLOPLAYER_EXPORT FakeDrawingLayer final : public PlayerDrawingLayer {
public:
    explicit FakeDrawingLayer(std::shared_ptr<Player> player) : PlayerDrawingLayer(std::move(player)) {}
    void setReadyForDisplay(bool ready) { reportReadyForDisplay(ready); }
};

/// The scripted video stack: everything happens when the test says so, on the test's thread,
/// with no event loop and no clock. It remembers what it made so a test can script it.
/// Thread contract: one thread.
class VEXLOPLAYER_EXPORT FakeMediaPlatform final : public MediaPlatform,
                                                   public std::enable_shared_from_this<FakeMediaPlatform> {
public:
    [[nodiscard]] static std::shared_ptr<FakeMediaPlatform> make();

    [[nodiscard]] std::shared_ptr<PlayerItem> makeItem(const std::string& url) override;
    using MediaPlatform::makePlayer;
    [[nodiscard]] std::shared_ptr<Player> makePlayer(std::shared_ptr<PlayerItem> item) override;
    [[nodiscard]] std::shared_ptr<PlayerDrawingLayer> makeDrawingLayer(std::shared_ptr<Player> player) override;

    /// The most recent of each kind this platform made (null when none or gone).
    [[nodiscard]] std::shared_ptr<FakePlayerItem> lastItem() const { return m_lastItem.lock(); }
    [[nodiscard]] std::shared_ptr<FakePlayer> lastPlayer() const { return m_lastPlayer.lock(); }
    [[nodiscard]] std::shared_ptr<FakeDrawingLayer> lastDrawingLayer() const { return m_lastLayer.lock(); }

    /// Posts a new access-log entry notification for `item` after appending `event` to its log.
    void logAccess(const std::shared_ptr<FakePlayerItem>& item, AccessLogEvent event);

private:
    FakeMediaPlatform() = default;

    std::weak_ptr<FakePlayerItem> m_lastItem;
    std::weak_ptr<FakePlayer> m_lastPlayer;
    std::weak_ptr<FakeDrawingLayer> m_lastLayer;
};

} // namespace VexloPlayer
