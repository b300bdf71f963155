#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QMediaPlayer>
#include <QPointer>
#include <QVideoFrame>
#include <QVideoSink>

#include "PipelineCapture.h"
#include "PlaybackRecovery.h"
#include "VexloPlayer/MediaPlatform.h"

class QAudioOutput;
class QTimer;

namespace DispatchQt {
class QtMainLoopScheduler;
}

namespace VexloPlayer::detail {

class QtMediaPlatform;
class QtDrawingLayer;
class LocalCopy;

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
/// Its pipeline (the QMediaPlayer and its sinks) is made again as PlaybackRecovery says: on a
/// busy machine the video stack gives up on a video surface that the main thread did not start
/// in time, and that pipeline never shows a picture. Exported for the backend's own tests.
class VEXLOPLAYER_EXPORT QtPlayer final : public Player {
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

    /// Makes the pipeline again for the current item, on the same place in it and playing or
    /// paused as it was (or as asked meanwhile); a seek in flight lands on the new pipeline. The
    /// drawing layers report not ready until its first picture. What a recovery does.
    void restartPlayback();

protected:
    void startSeek(MediaTime time) override;

private:
    /// Where a pipeline made again resumes, kept until it can take a position.
    struct Resume {
        qint64 position = 0;
        bool playing = false;
    };

    void makePipeline();
    /// Disconnects the pipeline (nothing it says reaches this player any more) and lets it go: it
    /// stops off the UI thread, and the QMediaPlayer and its sinks are deleted once it has.
    void dropPipeline();
    /// A new pipeline in place of the current one, at the same volume.
    void renewPipeline();
    /// Keeps where the current pipeline is and whether it plays, for the one made next.
    void keepPlace();
    void load(const std::shared_ptr<PlayerItem>& item, bool restarting);
    /// A silent player plays a network video from a local copy: gives QMediaPlayer the copy's
    /// file once it is complete (at once when it is), or fails the item.
    void loadLocalCopy(const std::shared_ptr<PlayerItem>& item);
    void onError(QMediaPlayer::Error error, const QString& text);
    void update();
    void onFrame(const QVideoFrame& frame);
    void onPosition(qint64 position);
    void onEnd();
    void landSeek(bool finished);
    [[nodiscard]] bool nearSeekTarget(qint64 milliseconds) const;
    [[nodiscard]] QtPlayerItem* qtItem() const;
    /// A silent player has no audio output, and its pipelines decode no sound.
    [[nodiscard]] bool silent() const noexcept;

    std::shared_ptr<QtMediaPlatform> m_platform;
    /// The recovery's timers; declared first, so they outlive it.
    std::unique_ptr<DispatchQt::QtMainLoopScheduler> m_scheduler;
    std::unique_ptr<PlaybackRecovery> m_recovery;
    std::unique_ptr<QMediaPlayer> m_player;
    /// GStreamer's pipeline of `m_player`, as it was made; null when the backend made none.
    PipelineHandle m_pipeline;
    /// None for a silent player.
    std::unique_ptr<QAudioOutput> m_audio;
    std::unique_ptr<QVideoSink> m_sink;
    std::unique_ptr<QTimer> m_seekGuard;
    /// A silent player's copy of its network video, kept while its item may play it again.
    std::unique_ptr<LocalCopy> m_copy;
    std::vector<std::weak_ptr<QtDrawingLayer>> m_layers;
    std::optional<qint64> m_seekTarget;
    std::optional<Resume> m_resume;
    /// The pipeline failed and was let go of; a restart is on its way.
    bool m_restartPending = false;
    bool m_itemReady = false;
    bool m_failed = false;
    bool m_loadedSeen = false;
    /// The pipeline can take a position now (paused or playing, buffered since it last loaded).
    bool m_prerolled = false;
    /// A silent player's copy of its video is on its way; whether it plays once it is there.
    bool m_awaitingCopy = false;
    bool m_playsOnceCopied = false;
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
    /// The player's pipeline was made again: not ready (reported anew, so a wait for the first
    /// picture starts again) until its first frame.
    void onRestart();

private:
    std::vector<QPointer<QVideoSink>> m_displays;
    QVideoFrame m_lastFrame;
};

class QtMediaPlatform final : public MediaPlatform, public std::enable_shared_from_this<QtMediaPlatform> {
public:
    QtMediaPlatform(QtMediaUse use, QtMediaSources sources) : m_use(use), m_sources(sources) {}

    [[nodiscard]] QtMediaUse use() const noexcept { return m_use; }
    [[nodiscard]] QtMediaSources sources() const noexcept { return m_sources; }
    [[nodiscard]] std::shared_ptr<PlayerItem> makeItem(const std::string& url) override;
    using MediaPlatform::makePlayer;
    [[nodiscard]] std::shared_ptr<Player> makePlayer(std::shared_ptr<PlayerItem> item) override;
    [[nodiscard]] std::shared_ptr<PlayerDrawingLayer> makeDrawingLayer(std::shared_ptr<Player> player) override;

private:
    QtMediaUse m_use;
    QtMediaSources m_sources;
};

} // namespace VexloPlayer::detail
