#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "Reactive/AnyPublisher.h"
#include "Reactive/CurrentValueSubject.h"
#include "Reactive/Never.h"
#include "VexloPlayer/MediaTime.h"
#include "VexloPlayer/PlatformError.h"
#include "VexloPlayer/PlayerItem.h"
#include "VexloPlayer/TimeControlStatus.h"
#include "VexloPlayer/VexloPlayerExport.h"

namespace VexloPlayer {

/// Plays one item at a time, made by a MediaPlatform. Observed properties report their current
/// value to a new subscriber at once, then every change. Thread contract: the thread of its
/// MediaPlatform; callbacks and seek completions run on that thread.
class VEXLOPLAYER_EXPORT Player {
public:
    /// Called once per seek: true when the seek landed, false when it was cut short (by a later
    /// seek, a new item, or the player going away).
    using SeekCompletion = std::function<void(bool finished)>;

    virtual ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    /// Starts playing at rate 1.0 (the time-control status follows once the backend reports it).
    virtual void play() = 0;
    virtual void pause() = 0;
    /// The requested rate: 0 while paused, the playing rate after play().
    [[nodiscard]] double rate() const noexcept { return m_rate; }
    [[nodiscard]] virtual MediaTime currentTime() const = 0;

    [[nodiscard]] const std::shared_ptr<PlayerItem>& currentItem() const noexcept { return m_currentItem; }
    /// Plays `item` (which must come from the same platform) from its start, or nothing.
    virtual void replaceCurrentItem(std::shared_ptr<PlayerItem> item) = 0;

    /// 0.0 (silent) to 1.0; values outside are clamped. A player that plays no sound (of a Qt
    /// platform for silent background videos) stays at 0.
    [[nodiscard]] float volume() const noexcept { return m_volume; }
    virtual void setVolume(float volume) = 0;

    [[nodiscard]] TimeControlStatus timeControlStatus() const { return m_timeControlStatus.value(); }
    [[nodiscard]] Reactive::AnyPublisher<TimeControlStatus, Reactive::Never> timeControlStatusPublisher() const
    {
        return m_timeControlStatus;
    }
    [[nodiscard]] std::optional<PlatformError> error() const { return m_error.value(); }
    [[nodiscard]] Reactive::AnyPublisher<std::optional<PlatformError>, Reactive::Never> errorPublisher() const
    {
        return m_error;
    }

    /// Whether the picture may go to an external screen. There is no external route on this
    /// platform: the flag is kept and reported, and playback stays local.
    [[nodiscard]] bool allowsExternalPlayback() const { return m_allowsExternalPlayback.value(); }
    void setAllowsExternalPlayback(bool value) { m_allowsExternalPlayback.send(value); }
    [[nodiscard]] Reactive::AnyPublisher<bool, Reactive::Never> allowsExternalPlaybackPublisher() const
    {
        return m_allowsExternalPlayback;
    }

    [[nodiscard]] bool automaticallyWaitsToMinimizeStalling() const noexcept { return m_waitsToMinimizeStalling; }
    void setAutomaticallyWaitsToMinimizeStalling(bool value) { m_waitsToMinimizeStalling = value; }

    /// Seeks to `time`. The completion runs exactly once, later, on the player's thread: with true
    /// when the seek landed, false when something cut it short. A new seek cuts the pending one
    /// short at once (its completion runs with false before this call returns).
    void seek(MediaTime time, SeekCompletion completion = {});

    /// True while a seek waits for its completion.
    [[nodiscard]] bool isSeeking() const noexcept { return static_cast<bool>(m_pendingSeek); }

protected:
    Player() = default;

    /// Starts the backend's seek; the backend calls completeSeek() when it lands.
    virtual void startSeek(MediaTime time) = 0;
    /// Ends the pending seek (nothing when none is pending).
    void completeSeek(bool finished);

    void reportRate(double rate) noexcept { m_rate = rate; }
    void reportVolume(float volume) noexcept { m_volume = volume; }
    void reportCurrentItem(std::shared_ptr<PlayerItem> item) { m_currentItem = std::move(item); }
    void reportTimeControlStatus(TimeControlStatus status) { m_timeControlStatus.send(status); }
    void reportError(std::optional<PlatformError> error) { m_error.send(std::move(error)); }

private:
    std::shared_ptr<PlayerItem> m_currentItem;
    double m_rate = 0;
    float m_volume = 1.0F;
    bool m_waitsToMinimizeStalling = true;
    Reactive::CurrentValueSubject<TimeControlStatus> m_timeControlStatus{TimeControlStatus::paused};
    Reactive::CurrentValueSubject<std::optional<PlatformError>> m_error{std::nullopt};
    Reactive::CurrentValueSubject<bool> m_allowsExternalPlayback{true};
    SeekCompletion m_pendingSeek;
};

} // namespace VexloPlayer
