#include "QtMediaPlatform.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include <QAudioOutput>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QMediaTimeRange>
#include <QTimer>
#include <QUrl>

#include "DispatchQt/QtMainLoopScheduler.h"
#include "HttpMediaSource.h"
#include "LocalCopy.h"
#include "MediaUrlPolicy.h"
#include "PipelineLimits.h"
#include "PipelineTeardown.h"
#include "SilentPipelineScope.h"

namespace VexloPlayer {

std::shared_ptr<MediaPlatform> makeQtMediaPlatform(QtMediaUse use, QtMediaSources sources)
{
    return std::make_shared<detail::QtMediaPlatform>(use, sources);
}

namespace detail {

namespace {

/// How far (ms) a picture may be from a seek's target and still count as the seek landing:
/// backends land on the frame at or just after the target, and report positions coarsely.
constexpr qint64 seekLandsBefore = 500;
constexpr qint64 seekLandsAfter = 1000;
/// A seek that shows nothing for this long (paused with no picture, audio stalled) is ended.
constexpr int seekGuardMilliseconds = 5000;

PlatformError toPlatformError(QMediaPlayer::Error error, const QString& text)
{
    return PlatformError{.domain = "QMediaPlayer",
                         .code = static_cast<long>(error),
                         .userInfo = {},
                         .localizedDescription = text.toStdString()};
}

double bitRate(const QMediaMetaData& metaData, QMediaMetaData::Key key)
{
    bool ok = false;
    const double value = metaData.value(key).toDouble(&ok);
    return ok && value > 0 ? value : -1.0;
}

} // namespace

QtPlayer::QtPlayer(std::shared_ptr<QtMediaPlatform> platform, std::shared_ptr<PlayerItem> item)
    : m_platform(std::move(platform)), m_scheduler(std::make_unique<DispatchQt::QtMainLoopScheduler>()),
      m_recovery(std::make_unique<PlaybackRecovery>(*m_scheduler, [this] { restartPlayback(); })),
      m_seekGuard(std::make_unique<QTimer>())
{
    m_seekGuard->setSingleShot(true);
    m_seekGuard->setInterval(seekGuardMilliseconds);
    QObject::connect(m_seekGuard.get(), &QTimer::timeout, m_seekGuard.get(), [this] { landSeek(false); });
    makePipeline();
    reportVolume(m_audio ? m_audio->volume() : 0.0F);
    load(item, false);
}

QtPlayer::~QtPlayer()
{
    QObject::disconnect(m_seekGuard.get(), nullptr, nullptr, nullptr);
    dropPipeline();
    landSeek(false);
}

bool QtPlayer::silent() const noexcept
{
    return m_platform->use() == QtMediaUse::silentBackground;
}

void QtPlayer::makePipeline()
{
    limitDecodedVideo();
    // Class videos stream through the player's own source, which may be stopped mid-read.
    useHttpMediaSource();
    {
        const SilentPipelineScope scope(silent());
        PipelineCapture capture;
        m_player = std::make_unique<QMediaPlayer>();
        m_pipeline = capture.take();
    }
    m_sink = std::make_unique<QVideoSink>();
    if (!silent()) {
        // Without one, no audio sink is looked for (nor the sound server asked for devices).
        m_audio = std::make_unique<QAudioOutput>();
        m_player->setAudioOutput(m_audio.get());
    }
    m_player->setVideoSink(m_sink.get());

    QMediaPlayer* player = m_player.get();
    QObject::connect(player, &QMediaPlayer::mediaStatusChanged, player, [this](QMediaPlayer::MediaStatus status) {
        update();
        if (status == QMediaPlayer::EndOfMedia) {
            onEnd();
        }
    });
    QObject::connect(player, &QMediaPlayer::playbackStateChanged, player, [this] { update(); });
    QObject::connect(player, &QMediaPlayer::bufferProgressChanged, player, [this] { update(); });
    QObject::connect(player, &QMediaPlayer::playbackRateChanged, player, [this] { update(); });
    QObject::connect(player, &QMediaPlayer::durationChanged, player, [this](qint64 duration) {
        if (auto* current = qtItem(); current && duration > 0) {
            current->reportDuration(MediaTime::fromMilliseconds(duration));
        }
    });
    QObject::connect(player, &QMediaPlayer::positionChanged, player, [this](qint64 position) { onPosition(position); });
    QObject::connect(player, &QMediaPlayer::hasVideoChanged, player, [this](bool available) {
        if (available && !m_failed) {
            m_recovery->videoFound();
        }
    });
    QObject::connect(player, &QMediaPlayer::errorOccurred, player,
                     [this](QMediaPlayer::Error error, const QString& text) { onError(error, text); });
    QObject::connect(m_sink.get(), &QVideoSink::videoFrameChanged, player,
                     [this](const QVideoFrame& frame) { onFrame(frame); });
}

void QtPlayer::dropPipeline()
{
    if (!m_player) {
        return;
    }
    // Nothing QMediaPlayer says while it shuts down may reach this player.
    QObject::disconnect(m_player.get(), nullptr, nullptr, nullptr);
    QObject::disconnect(m_sink.get(), nullptr, nullptr, nullptr);
    // Not stopped here: QMediaPlayer's stop waits on this thread for a pipeline to preroll, up to
    // a second for a video waiting for its bytes. The sinks live until the pipeline has stopped,
    // as its video sink hands its pictures to `m_sink` until then.
    stopThenRelease(std::move(m_pipeline),
                    [player = std::move(m_player), sink = std::move(m_sink), audio = std::move(m_audio)]() mutable {
                        player.reset();
                        sink.reset();
                        audio.reset();
                    });
}

void QtPlayer::renewPipeline()
{
    const float volume = this->volume();
    dropPipeline();
    makePipeline();
    if (m_audio) {
        m_audio->setVolume(volume);
    }
    m_restartPending = false;
}

void QtPlayer::keepPlace()
{
    // A place kept earlier stands: the pipeline since made again never got there.
    if (!m_resume) {
        m_resume = Resume{.position = m_player->position(),
                          .playing = m_player->playbackState() == QMediaPlayer::PlayingState};
    }
}

void QtPlayer::onError(QMediaPlayer::Error error, const QString& text)
{
    if (error == QMediaPlayer::NoError || m_restartPending) {
        return;
    }
    if (!m_failed && m_recovery->failed(m_player->hasVideo())) {
        // The media was reached: the playback failed, not the address. The pipeline goes now (its
        // follow-up reports would fail the item) and is made again on a later turn.
        keepPlace();
        m_restartPending = true;
        m_prerolled = false;
        m_itemReady = false;
        QObject::disconnect(m_player.get(), nullptr, nullptr, nullptr);
        QObject::disconnect(m_sink.get(), nullptr, nullptr, nullptr);
        m_player->stop();
        update();
        return;
    }
    landSeek(false);
    // A failed item is final, as its first error says why; backends tend to add follow-up
    // errors (and some keep their clock running), so the player stops here.
    if (m_failed) {
        return;
    }
    m_failed = true;
    m_player->stop();
    if (auto* current = qtItem()) {
        current->reportError(toPlatformError(error, text));
        current->reportStatus(PlayerItemStatus::failed);
    } else {
        reportError(toPlatformError(error, text));
    }
    update();
}

void QtPlayer::restartPlayback()
{
    const auto item = currentItem();
    if (!item || m_failed) {
        return;
    }
    keepPlace();
    renewPipeline();
    // A seek in flight waits for the new pipeline to take a position.
    m_seekDeferred = m_seekTarget.has_value();
    load(item, true);
    update();
}

QtPlayerItem* QtPlayer::qtItem() const
{
    return static_cast<QtPlayerItem*>(currentItem().get());
}

void QtPlayer::load(const std::shared_ptr<PlayerItem>& item, bool restarting)
{
    if (!restarting) {
        m_recovery->itemChanged();
    }
    m_awaitingCopy = false;
    m_itemReady = false;
    m_loadedSeen = false;
    m_prerolled = false;
    m_failed = false;
    m_accessLogged = false;
    m_lastEmpty = m_lastFull = m_lastKeepUp = false;
    m_lastRanges.clear();
    reportCurrentItem(item);
    for (const auto& weakLayer : m_layers) {
        if (auto layer = weakLayer.lock()) {
            if (restarting) {
                layer->onRestart();
            } else {
                layer->onItemChanged();
            }
        }
    }
    if (!item) {
        m_player->setSource(QUrl());
        return;
    }
    auto* qtItem = dynamic_cast<QtPlayerItem*>(item.get());
    if (!qtItem) {
        // An item of another platform cannot play here.
        reportCurrentItem(nullptr);
        m_player->setSource(QUrl());
        reportError(PlatformError{.domain = errorDomain,
                                  .code = unsupportedUrlCode,
                                  .userInfo = {},
                                  .localizedDescription = "The item belongs to another player."});
        return;
    }
    if (auto allowed = checkMediaUrl(item->url(), m_platform->sources()); !allowed) {
        m_player->setSource(QUrl());
        qtItem->reportError(allowed.error());
        qtItem->reportStatus(PlayerItemStatus::failed);
        return;
    }
    const QUrl url(QString::fromStdString(item->url()));
    if (silent() && (url.scheme() == QStringLiteral("http") || url.scheme() == QStringLiteral("https"))) {
        loadLocalCopy(item);
        return;
    }
    // QMediaPlayer makes the source and its decoder as it takes it.
    const SilentPipelineScope scope(silent());
    m_player->setSource(url);
}

void QtPlayer::loadLocalCopy(const std::shared_ptr<PlayerItem>& item)
{
    const QUrl url(QString::fromStdString(item->url()));
    const auto play = [this](const QString& path) {
        const SilentPipelineScope scope(true);
        m_player->setSource(QUrl::fromLocalFile(path));
        if (std::exchange(m_awaitingCopy, false) && m_playsOnceCopied) {
            m_player->play();
        }
        update();
    };
    if (m_copy && m_copy->url() == url) {
        if (const auto path = m_copy->path(); !path.isEmpty()) {
            play(path);
            return;
        }
    }
    // Until the copy is there the player keeps what it is asked (play, pause) for the pipeline;
    // what it played before stops now.
    if (!m_player->source().isEmpty()) {
        m_player->setSource(QUrl());
    }
    m_awaitingCopy = true;
    m_playsOnceCopied = false;
    m_copy = std::make_unique<LocalCopy>(url, [this, item, play](const QString& path, const QString& error) {
        if (currentItem() != item) {
            return;
        }
        if (!path.isEmpty()) {
            play(path);
            return;
        }
        m_failed = true;
        m_awaitingCopy = false;
        if (auto* current = qtItem()) {
            current->reportError(toPlatformError(QMediaPlayer::NetworkError, error));
            current->reportStatus(PlayerItemStatus::failed);
        }
        update();
    });
}

void QtPlayer::replaceCurrentItem(std::shared_ptr<PlayerItem> item)
{
    landSeek(false);
    m_resume.reset();
    if (m_restartPending) {
        // The failed pipeline was let go of: the new item gets a fresh one.
        renewPipeline();
    }
    load(item, false);
    update();
}

void QtPlayer::play()
{
    if (!currentItem()) {
        return;
    }
    reportRate(m_player->playbackRate());
    if (m_awaitingCopy) {
        m_playsOnceCopied = true;
        return;
    }
    if (m_resume) {
        // A pipeline made again plays once it is back in its place, not from its start.
        m_resume->playing = true;
        update();
        return;
    }
    m_player->play();
}

void QtPlayer::pause()
{
    reportRate(0.0);
    if (m_awaitingCopy) {
        m_playsOnceCopied = false;
        return;
    }
    if (m_resume) {
        m_resume->playing = false;
        update();
        if (m_restartPending) {
            return;
        }
    }
    m_player->pause();
}

MediaTime QtPlayer::currentTime() const
{
    // A pipeline made again starts at 0: until it is back in its place, the place is the one kept.
    if (m_resume) {
        return MediaTime::fromMilliseconds(m_resume->position);
    }
    return MediaTime::fromMilliseconds(m_player->position());
}

void QtPlayer::setVolume(float volume)
{
    if (!m_audio) {
        return;
    }
    const float clamped = std::clamp(volume, 0.0F, 1.0F);
    m_audio->setVolume(clamped);
    reportVolume(clamped);
}

void QtPlayer::addDrawingLayer(const std::shared_ptr<QtDrawingLayer>& layer)
{
    std::erase_if(m_layers, [](const auto& weak) { return weak.expired(); });
    m_layers.push_back(layer);
}

void QtPlayer::startSeek(MediaTime time)
{
    if (!time.isNumeric() || !currentItem()) {
        // Nothing to move: the seek ends at once, as cut short, on a later turn (timed on the
        // guard, which outlives a pipeline made again).
        QTimer::singleShot(0, m_seekGuard.get(), [this] { landSeek(false); });
        return;
    }
    m_seekTarget = std::max<qint64>(0, time.milliseconds());
    m_seekGuard->start();
    if (m_prerolled) {
        m_player->setPosition(*m_seekTarget);
        return;
    }
    // GStreamer ignores a position given before its pipeline has prerolled (stopped, loading,
    // or just paused): the seek waits for that, and a stopped player is paused to get there.
    m_seekDeferred = true;
    if (m_player->playbackState() == QMediaPlayer::StoppedState && m_itemReady) {
        m_player->pause();
    }
}

bool QtPlayer::nearSeekTarget(qint64 milliseconds) const
{
    return m_seekTarget && milliseconds >= *m_seekTarget - seekLandsBefore &&
           milliseconds <= *m_seekTarget + seekLandsAfter;
}

void QtPlayer::landSeek(bool finished)
{
    m_seekTarget.reset();
    m_seekDeferred = false;
    if (m_seekGuard) {
        m_seekGuard->stop();
    }
    completeSeek(finished);
}

void QtPlayer::onFrame(const QVideoFrame& frame)
{
    if (!frame.isValid()) {
        return;
    }
    if (m_seekTarget) {
        const qint64 shownAt = frame.startTime() >= 0 ? frame.startTime() / 1000 : m_player->position();
        if (nearSeekTarget(shownAt)) {
            landSeek(true);
        }
    }
    m_recovery->frameShown();
    for (const auto& weakLayer : m_layers) {
        if (auto layer = weakLayer.lock()) {
            layer->onFrame(frame);
        }
    }
}

void QtPlayer::onPosition(qint64 position)
{
    // With a picture, the picture tells when a seek landed; without one (audio only, or paused
    // on a backend that shows nothing), the position does.
    const bool playing = m_player->playbackState() == QMediaPlayer::PlayingState;
    if (m_seekTarget && (!m_player->hasVideo() || !playing) && nearSeekTarget(position)) {
        landSeek(true);
    }
}

void QtPlayer::onEnd()
{
    landSeek(true);
    if (auto current = currentItem()) {
        m_platform->notificationCenter().post(MediaNotification::didPlayToEndTime, current);
    }
}

void QtPlayer::update()
{
    const auto status = m_player->mediaStatus();
    const auto state = m_player->playbackState();
    auto* current = qtItem();

    if (state == QMediaPlayer::StoppedState || status == QMediaPlayer::EndOfMedia ||
        status == QMediaPlayer::LoadingMedia) {
        m_prerolled = false;
    } else if (status == QMediaPlayer::BufferedMedia && m_itemReady) {
        m_prerolled = true;
    }
    if (m_seekTarget && m_seekDeferred && m_prerolled) {
        m_seekDeferred = false;
        m_player->setPosition(*m_seekTarget);
    }
    if (m_resume && m_prerolled && !m_restartPending) {
        const Resume resume = *std::exchange(m_resume, std::nullopt);
        if (!m_seekTarget && resume.position > 0) {
            m_player->setPosition(resume.position);
        }
        if (resume.playing) {
            m_player->play();
        }
    }

    // While a failed pipeline waits to be made again, what it says is no news of the item.
    if (current && !m_restartPending) {
        if (const qint64 duration = m_player->duration();
            duration > 0 && current->duration() != MediaTime::fromMilliseconds(duration)) {
            current->reportDuration(MediaTime::fromMilliseconds(duration));
        }
        // GStreamer buffers (and even plays) before it has read the container, and reports a
        // missing file as loaded before it calls it invalid: the item is ready once the media
        // has loaded and shows something to play.
        if (status == QMediaPlayer::LoadedMedia) {
            m_loadedSeen = true;
        }
        const bool hasMedia = m_player->hasVideo() || m_player->hasAudio() || m_player->duration() > 0;
        const bool loaded = m_loadedSeen && hasMedia &&
                            (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferingMedia ||
                             status == QMediaPlayer::BufferedMedia);
        if (status == QMediaPlayer::InvalidMedia && current->status() != PlayerItemStatus::failed) {
            current->reportStatus(PlayerItemStatus::failed);
        } else if (loaded && !m_itemReady && !m_failed) {
            m_itemReady = true;
            if (state == QMediaPlayer::StoppedState) {
                // A loaded item waits paused, showing its first frame, as a fresh player does
                // elsewhere; a stopped QMediaPlayer shows nothing and may ignore seeks.
                m_player->pause();
            }
            // A pipeline made again is no news to the item's observers.
            if (current->status() != PlayerItemStatus::readyToPlay) {
                current->reportStatus(PlayerItemStatus::readyToPlay);
            }
        }
        if (m_itemReady && !m_accessLogged) {
            // QtMultimedia keeps no access log; the one entry made here says what it does know.
            m_accessLogged = true;
            const auto metaData = m_player->metaData();
            AccessLogEvent event;
            event.URI = current->url();
            event.averageVideoBitrate = bitRate(metaData, QMediaMetaData::VideoBitRate);
            event.averageAudioBitrate = bitRate(metaData, QMediaMetaData::AudioBitRate);
            current->appendAccessLogEvent(std::move(event));
            m_platform->notificationCenter().post(MediaNotification::newAccessLogEntry, currentItem());
        }

        const bool empty = status == QMediaPlayer::StalledMedia;
        const bool keepUp = status == QMediaPlayer::BufferedMedia || status == QMediaPlayer::EndOfMedia;
        const bool full = status == QMediaPlayer::BufferedMedia && m_player->bufferProgress() >= 1.0F;
        if (empty != m_lastEmpty) {
            m_lastEmpty = empty;
            current->reportPlaybackBufferEmpty(empty);
        }
        if (full != m_lastFull) {
            m_lastFull = full;
            current->reportPlaybackBufferFull(full);
        }
        if (keepUp != m_lastKeepUp) {
            m_lastKeepUp = keepUp;
            current->reportPlaybackLikelyToKeepUp(keepUp);
        }

        // Only what the backend really knows is reported; most backends keep no ranges.
        std::vector<MediaTimeRange> ranges;
        for (const auto& interval : m_player->bufferedTimeRange().intervals()) {
            ranges.push_back(MediaTimeRange{MediaTime::fromMilliseconds(interval.start()),
                                            MediaTime::fromMilliseconds(interval.end() - interval.start())});
        }
        if (ranges != m_lastRanges) {
            m_lastRanges = ranges;
            current->reportLoadedTimeRanges(std::move(ranges));
        }
    }

    TimeControlStatus control = TimeControlStatus::paused;
    const bool resumingToPlay = m_resume && m_resume->playing;
    const bool playing = (state == QMediaPlayer::PlayingState || resumingToPlay) && !m_failed;
    if (playing) {
        const bool waiting = resumingToPlay || !m_itemReady || status == QMediaPlayer::LoadingMedia ||
                             status == QMediaPlayer::BufferingMedia || status == QMediaPlayer::StalledMedia;
        control = waiting ? TimeControlStatus::waitingToPlayAtSpecifiedRate : TimeControlStatus::playing;
    }
    // The rate is in place before observers hear of the status, as they read it.
    reportRate(playing ? m_player->playbackRate() : 0.0);
    if (control != timeControlStatus()) {
        reportTimeControlStatus(control);
    }
}

void QtDrawingLayer::attachDisplay(QVideoSink* display)
{
    if (!display) {
        return;
    }
    std::erase_if(m_displays,
                  [display](const QPointer<QVideoSink>& known) { return known.isNull() || known == display; });
    m_displays.emplace_back(display);
    if (m_lastFrame.isValid()) {
        display->setVideoFrame(m_lastFrame);
    }
}

void QtDrawingLayer::detachDisplay(QVideoSink* display)
{
    std::erase_if(m_displays,
                  [display](const QPointer<QVideoSink>& known) { return known.isNull() || known == display; });
}

void QtDrawingLayer::onFrame(const QVideoFrame& frame)
{
    m_lastFrame = frame;
    for (const auto& display : m_displays) {
        if (display) {
            display->setVideoFrame(frame);
        }
    }
    if (!isReadyForDisplay()) {
        reportReadyForDisplay(true);
    }
}

void QtDrawingLayer::onItemChanged()
{
    m_lastFrame = QVideoFrame();
    if (isReadyForDisplay()) {
        reportReadyForDisplay(false);
    }
}

void QtDrawingLayer::onRestart()
{
    m_lastFrame = QVideoFrame();
    reportReadyForDisplay(false);
}

std::shared_ptr<PlayerItem> QtMediaPlatform::makeItem(const std::string& url)
{
    return std::make_shared<QtPlayerItem>(url);
}

std::shared_ptr<Player> QtMediaPlatform::makePlayer(std::shared_ptr<PlayerItem> item)
{
    return std::make_shared<QtPlayer>(shared_from_this(), std::move(item));
}

std::shared_ptr<PlayerDrawingLayer> QtMediaPlatform::makeDrawingLayer(std::shared_ptr<Player> player)
{
    auto layer = std::make_shared<QtDrawingLayer>(player);
    if (auto* qtPlayer = dynamic_cast<QtPlayer*>(player.get())) {
        qtPlayer->addDrawingLayer(layer);
    }
    return layer;
}

} // namespace detail
} // namespace VexloPlayer
