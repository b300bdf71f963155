#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Reactive/AnyCancellable.h"
#include "Reactive/AnyPublisher.h"
#include "Reactive/CancellableSet.h"
#include "Reactive/Never.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/PassthroughSubject.h"
#include "Reactive/Published.h"
#include "VexloPlayer/MediaPlatform.h"
#include "VexloPlayer/VexloPlayerExport.h"
#include "VexloPlayer/VexloPlayerLayerType.h"
#include "VexloPlayer/VexloPlayingOn.h"

namespace VexloPlayer {

class MediaItem;

/// Plays one class video and reports what happens: playback status, route, readiness for display,
/// buffered position and access-log statistics, each as a publisher that never fails. The
/// status and statistics publishers keep no value: a subscriber hears only what happens after
/// it subscribed. Made shared (make()); its observations hold it weakly, so it lives exactly as
/// long as its owners hold it. A seek's `sought` is still reported if the layer goes first.
/// Thread contract: the thread of its MediaPlatform (the main thread with Qt); publishers emit
/// on the thread where the platform reports (that same thread for the backends here).
class VEXLOPLAYER_EXPORT VexloPlayerLayer final : public VexloPlayerLayerType,
                                                  public std::enable_shared_from_this<VexloPlayerLayer> {
public:
    /// Builds the item, the player and the drawing layer for `url` on `platform` and starts
    /// observing them. `name` names the item (the class title).
    [[nodiscard]] static std::shared_ptr<VexloPlayerLayer>
    make(std::shared_ptr<MediaPlatform> platform, const std::string& url, std::optional<std::string> name);
    ~VexloPlayerLayer() override;
    VexloPlayerLayer(const VexloPlayerLayer&) = delete;
    VexloPlayerLayer& operator=(const VexloPlayerLayer&) = delete;

    // --- VexloPlayerLayerType -------------------------------------------------------------------
    [[nodiscard]] Reactive::AnyPublisher<double, Reactive::Never> indicatedBitRate() const override
    {
        return m_indicatedBitRateSubject;
    }
    /// Aspect-fill from the start; the drawing layer keeps its own gravity until this is set.
    [[nodiscard]] VideoGravity videoGravity() const override { return m_videoGravity; }
    /// Sets the drawing layer's gravity, then stores it.
    void setVideoGravity(VideoGravity gravity) override;
    [[nodiscard]] double currentTime() const override;
    [[nodiscard]] double durationMedia() const override;
    [[nodiscard]] bool isPlaying() const override { return m_isPlaying.get(); }
    [[nodiscard]] Reactive::AnyPublisher<std::optional<double>, Reactive::Never> bufferLoaded() const override
    {
        return m_bufferLoadedSubject;
    }
    [[nodiscard]] Reactive::AnyPublisher<PlayerItemStatus, Reactive::Never> statusItem() const override;
    [[nodiscard]] Reactive::AnyPublisher<bool, Reactive::Never> isReadyForDisplayObservable() const override;
    [[nodiscard]] Reactive::AnyPublisher<VexloPlayerStatus, Reactive::Never> vexloPlayerStatus() const override
    {
        return m_vexloPlayerStatusSubject;
    }
    /// Reports `seeking`, then asks the player to seek (timescale 6000); `sought` follows once
    /// per call, whether the seek lands or a later one cuts it short. Leaves seekTime() as it is.
    void seekTime(double seconds) override;
    void play() override;
    void pause() override;
    void setFrame(Rect frame) override;
    [[nodiscard]] std::shared_ptr<PlayerDrawingLayer> getLayer() const override { return m_playerLayer; }
    void removeNotification() override;

    // --- More publishers ------------------------------------------------------------------------
    [[nodiscard]] Reactive::AnyPublisher<VexloPlayingOn, Reactive::Never> vexloPlayingOn() const
    {
        return m_vexloPlayingOnSubject;
    }
    [[nodiscard]] Reactive::AnyPublisher<double, Reactive::Never> averageAudioBitrate() const
    {
        return m_averageAudioBitrateSubject;
    }
    [[nodiscard]] Reactive::AnyPublisher<double, Reactive::Never> averageVideoBitrate() const
    {
        return m_averageVideoBitrateSubject;
    }
    [[nodiscard]] Reactive::AnyPublisher<std::optional<std::string>, Reactive::Never> playerURI() const
    {
        return m_playerURISubject;
    }
    [[nodiscard]] Reactive::AnyPublisher<std::int64_t, Reactive::Never> numberOfDroppedVideoFrames() const
    {
        return m_numberOfDroppedVideoFramesSubject;
    }
    /// `$isPlaying`: the current value at once, then every assignment.
    [[nodiscard]] Reactive::AnyPublisher<bool, Reactive::Never> isPlayingPublisher() const
    {
        return m_isPlaying.publisher();
    }
    /// Sent just before each assignment of isPlaying.
    [[nodiscard]] const Reactive::ObservableObjectPublisher& objectWillChange() const noexcept
    {
        return m_objectWillChange;
    }

    // --- Fields -----------------------------------------------------------------------------------
    /// The last value assigned through setSeekTime() (seconds; 0 at first).
    [[nodiscard]] double seekTime() const noexcept { return m_seekTime; }
    /// Seeks to `seconds` (as seekTime(double)), then stores it.
    void setSeekTime(double seconds);

    /// The player; replacing it redirects play, pause, seeks and currentTime, while the
    /// observations made at construction stay on the original player.
    [[nodiscard]] std::shared_ptr<Player> player() const { return m_player; }
    void setPlayer(std::shared_ptr<Player> player);
    [[nodiscard]] std::shared_ptr<PlayerDrawingLayer> playerLayer() const { return m_playerLayer; }
    /// Must not be null: frame, gravity and readiness use it.
    void setPlayerLayer(std::shared_ptr<PlayerDrawingLayer> layer);
    [[nodiscard]] const std::string& url() const;
    [[nodiscard]] const std::optional<std::string>& name() const;

    /// Plays `url` in this layer's player instead, with every observation following the new item
    /// (its end is reported as `completed`, its statistics published).
    void replaceMedia(const std::string& url);
    /// Ends every observation (status, route, buffering, statistics); what a view does when it
    /// goes away. Playback control keeps working.
    void cancelObservations();

private:
    VexloPlayerLayer(std::shared_ptr<MediaPlatform> platform, const std::string& url, std::optional<std::string> name);
    void startObservations();
    void startItemObservations();
    void registerAccessLog();
    void handleAccessLog(const std::shared_ptr<PlayerItem>& item);
    void setIsPlaying(bool value) { m_isPlaying.set(value); }

    std::shared_ptr<MediaPlatform> m_platform;
    Reactive::PassthroughSubject<double> m_indicatedBitRateSubject;
    Reactive::PassthroughSubject<double> m_averageAudioBitrateSubject;
    Reactive::PassthroughSubject<std::optional<std::string>> m_playerURISubject;
    Reactive::PassthroughSubject<double> m_averageVideoBitrateSubject;
    Reactive::PassthroughSubject<std::int64_t> m_numberOfDroppedVideoFramesSubject;
    Reactive::PassthroughSubject<std::optional<double>> m_bufferLoadedSubject;
    VideoGravity m_videoGravity = VideoGravity::resizeAspectFill;
    std::shared_ptr<PlayerDrawingLayer> m_playerLayer;
    std::shared_ptr<Player> m_player;
    std::shared_ptr<MediaItem> m_playerItem;
    Reactive::PassthroughSubject<VexloPlayerStatus> m_vexloPlayerStatusSubject;
    Reactive::PassthroughSubject<VexloPlayingOn> m_vexloPlayingOnSubject;
    Reactive::ObservableObjectPublisher m_objectWillChange;
    Reactive::Published<bool> m_isPlaying{m_objectWillChange, false};
    double m_seekTime = 0;
    Reactive::AnyCancellable m_accessLogRegistration;
    // Last, so they are cancelled before the state their handlers use goes away.
    Reactive::CancellableSet m_itemSubscribers;
    Reactive::CancellableSet m_subscribers;
};

} // namespace VexloPlayer
