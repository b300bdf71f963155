#pragma once

#include <functional>
#include <optional>

#include "Components/MediaItemAndAnalytics.h"
#include "Dispatch/CancellationToken.h"
#include "Dispatch/Time.h"

namespace Dispatch {
class Scheduler;
}

namespace VexloComponents {

/// The class a screen starts, handed to the program a screen's own delay after the gate's yes
/// (the class detail and the activity detail close first, the dashboard lets its card settle).
/// One request waits at a time: a second one replaces the first, so one start rides one class.
/// A request outlives the screen that made it (the detail has closed when it fires) but not the
/// hand-off's owner: the program's hand-off holds the rider's container through
/// `Reactive::whileAlive`, so a request still waiting when the session ends writes nothing.
/// Thread contract: main thread; the hand-off runs there, on the scheduler's time.
class ClassStartRequest {
public:
    using HandOff = std::function<void(const MediaItemAndAnalytics&)>;

    ClassStartRequest(Dispatch::Scheduler& main, HandOff handOff);

    /// `item` goes to the hand-off `delay` from now, instead of a request still waiting.
    void request(MediaItemAndAnalytics item, Dispatch::Duration delay);
    /// Drops a request still waiting (the screen that asked has gone and its start with it).
    void cancel();

private:
    Dispatch::Scheduler* m_main;
    HandOff m_handOff;
    std::optional<Dispatch::CancellationToken> m_pending;
};

} // namespace VexloComponents
