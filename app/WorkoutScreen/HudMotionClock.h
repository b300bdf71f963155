#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "Dispatch/CancellationToken.h"
#include "Dispatch/Time.h"

namespace Dispatch {
class Scheduler;
}

namespace VexloWorkoutScreen {

/// One clock for the head-up display's motion (the pedalling dots' swing and the gauge markers'
/// glides), so that whatever moves moves on the same ticks and one frame carries it all.
/// With a tempo in force (the dots' step interval) it ticks at that tempo for as long as it is
/// set. Without one it ticks at its own pace only while a listener still moves, and stops on the
/// first tick on which none does. Every listener is called on every tick.
/// Thread contract: the scheduler's thread only (the main queue); listeners are called there.
class HudMotionClock {
public:
    /// Called on every tick; returns whether it still moves, that is, needs ticks even when no
    /// tempo is in force.
    using Listener = std::function<bool()>;

    /// A listener's place on the clock, given up on destruction. Must not outlive its clock.
    class Listening {
    public:
        Listening() = default;
        Listening(Listening&& other) noexcept : m_clock(std::exchange(other.m_clock, nullptr)), m_id(other.m_id) {}
        Listening& operator=(Listening&& other) noexcept;
        Listening(const Listening&) = delete;
        Listening& operator=(const Listening&) = delete;
        ~Listening();

    private:
        friend class HudMotionClock;
        Listening(HudMotionClock& clock, std::uint64_t id) : m_clock(&clock), m_id(id) {}
        HudMotionClock* m_clock = nullptr;
        std::uint64_t m_id = 0;
    };

    /// `ownPace`: the interval between ticks when no tempo is in force (> 0).
    HudMotionClock(Dispatch::Scheduler& scheduler, Dispatch::Duration ownPace);
    ~HudMotionClock();
    HudMotionClock(const HudMotionClock&) = delete;
    HudMotionClock& operator=(const HudMotionClock&) = delete;

    [[nodiscard]] Listening listen(Listener listener);

    /// Ticks every `interval` from now on, the first one `interval` from now; a different
    /// interval starts its ticks anew, the one in force changes nothing. Zero takes the tempo
    /// away: the clock goes on at its own pace while a listener still moves, else it stops.
    void setTempo(Dispatch::Duration interval);
    [[nodiscard]] Dispatch::Duration tempo() const { return m_tempo; }

    /// A listener has started to move: it is called from the next tick on, which comes at the
    /// tempo when one is in force, else at the clock's own pace.
    void wake();

    /// Whether a tick is due.
    [[nodiscard]] bool isTicking() const { return m_ticks.has_value(); }

private:
    void start(Dispatch::Duration interval);
    void stop();
    void tick();
    void remove(std::uint64_t id);

    Dispatch::Scheduler& m_scheduler;
    Dispatch::Duration m_ownPace;
    Dispatch::Duration m_tempo = Dispatch::Duration::zero();
    /// A listener said it still moves on the last tick, or woke the clock since.
    bool m_moving = false;
    std::vector<std::pair<std::uint64_t, Listener>> m_listeners;
    std::uint64_t m_nextId = 1;
    std::optional<Dispatch::CancellationToken> m_ticks;
};

} // namespace VexloWorkoutScreen
