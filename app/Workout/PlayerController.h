#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Dispatch/Scheduler.h"
#include "Reactive/AnyCancellable.h"
#include "Reactive/CancellableSet.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"
#include "VexloPlayer/Rect.h"

namespace VexloPlayer {
class MediaPlatform;
class VexloPlayerLayer;
} // namespace VexloPlayer

namespace VexloWorkout {

/// The class video of one ride: builds the player layer (aspect-fill, no external playback),
/// watches its readiness (each state reported 5 s late; no state for 30 s after the last one ends
/// the watch, and a video not ready by then sets `errorNotLoad`) and its end (`isCompleted`, never
/// set back). A class without a video address is refused at creation.
/// Own it through a `std::shared_ptr` (its watches hold it weakly).
/// Thread contract: main thread only; the watches run on `main`.
class PlayerController final : public std::enable_shared_from_this<PlayerController> {
public:
    [[nodiscard]] static std::shared_ptr<PlayerController>
    make(Dispatch::Scheduler& main, std::shared_ptr<VexloPlayer::MediaPlatform> platform, const std::string& videoUrl,
         std::optional<std::string> title, VexloPlayer::Rect screenFrame);
    ~PlayerController();
    PlayerController(const PlayerController&) = delete;
    PlayerController& operator=(const PlayerController&) = delete;

    Reactive::ObservableObjectPublisher objectWillChange;
    Reactive::Published<bool> isReady{objectWillChange, false};
    Reactive::Published<bool> errorNotLoad{objectWillChange, false};
    Reactive::Published<bool> isCompleted{objectWillChange, false};

    [[nodiscard]] const std::shared_ptr<VexloPlayer::VexloPlayerLayer>& player() const { return m_player; }
    /// Starts the readiness and completion watches.
    void watchReadiness();
    /// Ends the readiness watch (the loading screen has moved on); `errorNotLoad` stays as it is.
    void cancelReadinessWatch();
    /// Pauses the video and ends every watch.
    void stop();

    static constexpr Dispatch::Duration readinessDelay = std::chrono::seconds(5);
    static constexpr Dispatch::Duration readinessTimeout = std::chrono::seconds(30);

private:
    PlayerController(Dispatch::Scheduler& main, std::shared_ptr<VexloPlayer::VexloPlayerLayer> player);

    Dispatch::Scheduler& m_main;
    std::shared_ptr<VexloPlayer::VexloPlayerLayer> m_player;
    Reactive::CancellableSet m_subscribers;
    std::optional<Reactive::AnyCancellable> m_isReadyCancellable;
};

} // namespace VexloWorkout
