#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "Dispatch/VirtualTimeScheduler.h"
#include "VXCommDeviceFramework/VirtualClock.h"
#include "VexloConnDevice/VexloConnDeviceExport.h"

namespace VexloConnDevice {

/// One virtual time for a virtual main queue and the device library. The library's clock (hand
/// `clock()` to the facade and the simulated radios) follows the main queue's: each time the main
/// queue's clock moves, the library's clock moves to the same instant and every settle step runs
/// (the radios' and the facade's quiesce), before the main queue runs its work due then. A test or
/// a headless ride moves one clock with `main.advance`, and a report the library makes at an
/// instant is handled on main at that instant (to within `step`).
/// Thread contract: made, used and destroyed on the thread that drives `main`, which outlives it.
class VEXLOCONNDEVICE_EXPORT LibraryTimeAdapter {
public:
    /// Returns once the library's work due at the current time has run; false when it did not
    /// get there (a thread is stuck).
    using Settle = std::function<bool()>;

    /// The main queue's clock moves by `step` at most at a time while the adapter exists.
    explicit LibraryTimeAdapter(Dispatch::VirtualTimeScheduler& main,
                                std::chrono::milliseconds step = std::chrono::milliseconds{50});
    ~LibraryTimeAdapter();
    LibraryTimeAdapter(const LibraryTimeAdapter&) = delete;
    LibraryTimeAdapter& operator=(const LibraryTimeAdapter&) = delete;

    /// The library's clock; it moves only with the main queue's.
    [[nodiscard]] const std::shared_ptr<VXCommDeviceFramework::VirtualClock>& clock() const { return m_clock; }
    /// Adds a settle step; the steps run in the order added, after each move.
    void addSettle(Settle settle);
    /// True once a settle step failed; from then on moves settle nothing.
    [[nodiscard]] bool stuck() const { return m_stuck; }

private:
    void moved(Dispatch::TimePoint time);

    Dispatch::VirtualTimeScheduler& m_main;
    std::shared_ptr<VXCommDeviceFramework::VirtualClock> m_clock =
        std::make_shared<VXCommDeviceFramework::VirtualClock>();
    Dispatch::TimePoint m_mainStart;
    VXCommDeviceFramework::Clock::time_point m_libraryStart;
    std::vector<Settle> m_settles;
    bool m_stuck = false;
};

} // namespace VexloConnDevice
