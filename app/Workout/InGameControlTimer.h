#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "Dispatch/CancellationToken.h"
#include "Dispatch/Scheduler.h"
#include "Reactive/AnyCancellable.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"
#include "Workout/ControlSeekTimeType.h"

namespace VexloPlayer {
class Player;
}

namespace VexloWorkout {

/// The clock of one ride: while not paused, the workout time grows by one every second of the
/// main queue's clock, the remaining time follows (down to 0), and every third second the class
/// video is sought back into step when it has drifted (the clock is the master). Created paused.
/// Own it through a `std::shared_ptr` (its timer and subscriptions hold it weakly).
/// Thread contract: main thread only; the player is used on the main thread.
class InGameControlTimer final : public std::enable_shared_from_this<InGameControlTimer> {
public:
    /// Starts the clock and the video synchronisation; `player` (may be null) is held weakly.
    [[nodiscard]] static std::shared_ptr<InGameControlTimer> make(Dispatch::Scheduler& main,
                                                                  const std::shared_ptr<VexloPlayer::Player>& player,
                                                                  std::int64_t totalDurationSeconds);
    ~InGameControlTimer();
    InGameControlTimer(const InGameControlTimer&) = delete;
    InGameControlTimer& operator=(const InGameControlTimer&) = delete;

    Reactive::ObservableObjectPublisher objectWillChange;
    /// Elapsed workout seconds.
    Reactive::Published<std::int64_t> currentTime{objectWillChange, 0};
    /// Seconds of the class still to go; reaches 0 at the class's end and stays there.
    Reactive::Published<std::int64_t> countDown{objectWillChange, 0};
    /// A seek was issued and the video has not come back into step yet.
    Reactive::Published<bool> seeking{objectWillChange, false};

    [[nodiscard]] bool isPaused() const { return m_isPaused; }
    void setPaused(bool paused) { m_isPaused = paused; }
    [[nodiscard]] std::int64_t totalDurationSeconds() const { return m_totalDurationSeconds; }
    /// The synchronisation rule's state (tolerance, give-up count, master switch).
    [[nodiscard]] ControlSeekTimeType& syncRule() { return m_sync; }

    /// (Re)starts the one-second clock.
    void startClock();
    /// Follows the workout time with the video synchronisation.
    void startVideoSync();
    /// Ends the clock and the video synchronisation.
    void stop();

private:
    InGameControlTimer(Dispatch::Scheduler& main, const std::shared_ptr<VexloPlayer::Player>& player,
                       std::int64_t totalDurationSeconds);
    void tick();
    void updateCountDown();
    void synchronise(std::int64_t workoutSeconds);

    Dispatch::Scheduler& m_main;
    std::weak_ptr<VexloPlayer::Player> m_player;
    std::int64_t m_totalDurationSeconds;
    bool m_isPaused = true;
    ControlSeekTimeType m_sync;
    std::optional<Dispatch::CancellationToken> m_clock;
    std::optional<Reactive::AnyCancellable> m_subscriber;
};

} // namespace VexloWorkout
