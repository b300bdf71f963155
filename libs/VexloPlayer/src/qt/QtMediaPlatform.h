#pragma once

#include <memory>
#include <vector>

#include <QPointer>
#include <QVideoFrame>
#include <QVideoSink>

#include "VexloPlayer/MediaPlatform.h"

class QAudioOutput;
class QMediaPlayer;
class QTimer;

namespace VexloPlayer::detail {

class QtMediaPlatform;
class QtDrawingLayer;

/// An item of the Qt backend: the player that plays it reports what QMediaPlayer says.
class QtPlayerItem final : public PlayerItem {
public:
    explicit QtPlayerItem(std::string url) : PlayerItem(std::move(url)) {}

    using PlayerItem::appendAccessLogEvent;
    using PlayerItem::reportDuration;
    using PlayerItem::reportError;
    using PlayerItem::reportLoadedTimeRanges;
    using PlayerItem::reportPlaybackBufferEmpty;
    using PlayerItem::reportPlaybackBufferFull;
    using PlayerItem::reportPlaybackLikelyToKeepUp;
    using PlayerItem::reportStatus;
};

/// QMediaPlayer behind the Player interface. QMediaPlayer seeks asynchronously and reports no
/// completion, so a seek counts as landed at the first picture (or, without video, position)
/// near its target; a guard ends it as cut short if nothing lands in time.
class QtPlayer final : public Player {
public:
    QtPlayer(std::shared_ptr<QtMediaPlatform> platform, std::shared_ptr<PlayerItem> item);
    ~QtPlayer() override;

    void play() override;
    void pause() override;
    [[nodiscard]] MediaTime currentTime() const override;
    void replaceCurrentItem(std::shared_ptr<PlayerItem> item) override;
    void setVolume(float volume) override;

    /// Drawing layers that show this player's frames.
    void addDrawingLayer(const std::shared_ptr<QtDrawingLayer>& layer);

protected:
    void startSeek(MediaTime time) override;

private:
    void load(const std::shared_ptr<PlayerItem>& item);
    void update();
    void onFrame(const QVideoFrame& frame);
    void onPosition(qint64 position);
    void onEnd();
    void landSeek(bool finished);
    [[nodiscard]] bool nearSeekTarget(qint64 milliseconds) const;
    [[nodiscard]] QtPlayerItem* qtItem() const;

    std::shared_ptr<QtMediaPlatform> m_platform;
    std::unique_ptr<QMediaPlayer> m_player;
    std::unique_ptr<QAudioOutput> m_audio;
    std::unique_ptr<QVideoSink> m_sink;
    std::unique_ptr<QTimer> m_seekGuard;
    std::vector<std::weak_ptr<QtDrawingLayer>> m_layers;
    std::optional<qint64> m_seekTarget;
    bool m_itemReady = false;
    bool m_failed = false;
    bool m_loadedSeen = false;
    /// The pipeline can take a position now (paused or playing, buffered since it last loaded).
    bool m_prerolled = false;
    bool m_seekDeferred = false;
    bool m_accessLogged = false;
    bool m_lastEmpty = false;
    bool m_lastFull = false;
    bool m_lastKeepUp = false;
    std::vector<MediaTimeRange> m_lastRanges;
};

/// The Qt drawing layer: ready once a frame arrived; hands every frame to the displays attached
/// to it (the VideoOutput sinks of the player views).
class QtDrawingLayer final : public PlayerDrawingLayer {
public:
    explicit QtDrawingLayer(std::shared_ptr<Player> player) : PlayerDrawingLayer(std::move(player)) {}

    /// Shows the frames on `display` from now on (the latest one at once).
    void attachDisplay(QVideoSink* display) override;
    void detachDisplay(QVideoSink* display) override;

    void onFrame(const QVideoFrame& frame);
    void onItemChanged();

private:
    std::vector<QPointer<QVideoSink>> m_displays;
    QVideoFrame m_lastFrame;
};

class QtMediaPlatform final : public MediaPlatform, public std::enable_shared_from_this<QtMediaPlatform> {
public:
    [[nodiscard]] std::shared_ptr<PlayerItem> makeItem(const std::string& url) override;
    using MediaPlatform::makePlayer;
    [[nodiscard]] std::shared_ptr<Player> makePlayer(std::shared_ptr<PlayerItem> item) override;
    [[nodiscard]] std::shared_ptr<PlayerDrawingLayer> makeDrawingLayer(std::shared_ptr<Player> player) override;
};

} // namespace VexloPlayer::detail
