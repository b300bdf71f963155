#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Reactive/AnyPublisher.h"
#include "Reactive/CurrentValueSubject.h"
#include "Reactive/Never.h"
#include "VexloPlayer/AccessLogEvent.h"
#include "VexloPlayer/MediaTime.h"
#include "VexloPlayer/PlatformError.h"
#include "VexloPlayer/PlayerItemStatus.h"
#include "VexloPlayer/VexloPlayerExport.h"

namespace VexloPlayer {

/// One piece of media a player can play, made by a MediaPlatform from its address. Its observed
/// properties report their current value to a new subscriber at once, then every change, on the
/// thread the backend reports it (the main thread for the Qt backend). Thread contract: the
/// thread of its MediaPlatform.
class VEXLOPLAYER_EXPORT PlayerItem {
public:
    virtual ~PlayerItem() = default;
    PlayerItem(const PlayerItem&) = delete;
    PlayerItem& operator=(const PlayerItem&) = delete;

    [[nodiscard]] const std::string& url() const noexcept { return m_url; }

    [[nodiscard]] PlayerItemStatus status() const { return m_status.value(); }
    [[nodiscard]] Reactive::AnyPublisher<PlayerItemStatus, Reactive::Never> statusPublisher() const { return m_status; }
    /// The failure that made the item unplayable, if any.
    [[nodiscard]] std::optional<PlatformError> error() const { return m_error.value(); }
    [[nodiscard]] Reactive::AnyPublisher<std::optional<PlatformError>, Reactive::Never> errorPublisher() const
    {
        return m_error;
    }
    /// Indefinite until the media has loaded.
    [[nodiscard]] MediaTime duration() const { return m_duration.value(); }
    [[nodiscard]] std::vector<MediaTimeRange> loadedTimeRanges() const { return m_loadedTimeRanges.value(); }
    [[nodiscard]] Reactive::AnyPublisher<std::vector<MediaTimeRange>, Reactive::Never> loadedTimeRangesPublisher() const
    {
        return m_loadedTimeRanges;
    }
    [[nodiscard]] Reactive::AnyPublisher<bool, Reactive::Never> isPlaybackBufferEmptyPublisher() const
    {
        return m_bufferEmpty;
    }
    [[nodiscard]] Reactive::AnyPublisher<bool, Reactive::Never> isPlaybackBufferFullPublisher() const
    {
        return m_bufferFull;
    }
    [[nodiscard]] Reactive::AnyPublisher<bool, Reactive::Never> isPlaybackLikelyToKeepUpPublisher() const
    {
        return m_likelyToKeepUp;
    }
    [[nodiscard]] bool isPlaybackBufferEmpty() const { return m_bufferEmpty.value(); }
    [[nodiscard]] bool isPlaybackBufferFull() const { return m_bufferFull.value(); }
    [[nodiscard]] bool isPlaybackLikelyToKeepUp() const { return m_likelyToKeepUp.value(); }
    /// The access log, oldest event first; empty optional when the item keeps none yet.
    [[nodiscard]] const std::optional<std::vector<AccessLogEvent>>& accessLog() const noexcept { return m_accessLog; }

    /// Whether a paused live stream may keep loading; stored for the backend.
    void setCanUseNetworkResourcesForLiveStreamingWhilePaused(bool value) { m_canUseNetworkWhilePaused = value; }
    [[nodiscard]] bool canUseNetworkResourcesForLiveStreamingWhilePaused() const noexcept
    {
        return m_canUseNetworkWhilePaused;
    }

protected:
    explicit PlayerItem(std::string url) : m_url(std::move(url)) {}

    // What the backend saw; each call reports to the observers (equal values too).
    void reportStatus(PlayerItemStatus status) { m_status.send(status); }
    void reportError(std::optional<PlatformError> error) { m_error.send(std::move(error)); }
    void reportDuration(MediaTime duration) { m_duration.send(duration); }
    void reportLoadedTimeRanges(std::vector<MediaTimeRange> ranges) { m_loadedTimeRanges.send(std::move(ranges)); }
    void reportPlaybackBufferEmpty(bool value) { m_bufferEmpty.send(value); }
    void reportPlaybackBufferFull(bool value) { m_bufferFull.send(value); }
    void reportPlaybackLikelyToKeepUp(bool value) { m_likelyToKeepUp.send(value); }
    void appendAccessLogEvent(AccessLogEvent event)
    {
        if (!m_accessLog) {
            m_accessLog.emplace();
        }
        m_accessLog->push_back(std::move(event));
    }

private:
    std::string m_url;
    Reactive::CurrentValueSubject<PlayerItemStatus> m_status{PlayerItemStatus::unknown};
    Reactive::CurrentValueSubject<std::optional<PlatformError>> m_error{std::nullopt};
    Reactive::CurrentValueSubject<MediaTime> m_duration{MediaTime::indefinite()};
    Reactive::CurrentValueSubject<std::vector<MediaTimeRange>> m_loadedTimeRanges{std::vector<MediaTimeRange>{}};
    Reactive::CurrentValueSubject<bool> m_bufferEmpty{false};
    Reactive::CurrentValueSubject<bool> m_bufferFull{false};
    Reactive::CurrentValueSubject<bool> m_likelyToKeepUp{false};
    std::optional<std::vector<AccessLogEvent>> m_accessLog;
    bool m_canUseNetworkWhilePaused = false;
};

} // namespace VexloPlayer
