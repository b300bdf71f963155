#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "Dispatch/CancellationToken.h"
#include "Dispatch/Scheduler.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"

namespace VexloWorkoutScreen {

/// The start countdown's clock: from 4, one less every 1.1 s from `start`; "3", "2", "1", "Go",
/// "Go"; at the fifth tick (count −1) the ticks stop and `isPresented` turns false, once.
/// The views animate each tick; which colour is behind follows the count's parity.
/// Thread contract: main thread; ticks run on `main`.
class CountDownSequence {
public:
    explicit CountDownSequence(Dispatch::Scheduler& main) : m_main(main) {}
    ~CountDownSequence();
    CountDownSequence(const CountDownSequence&) = delete;
    CountDownSequence& operator=(const CountDownSequence&) = delete;

    static constexpr Dispatch::Duration interval = std::chrono::milliseconds(1100);
    /// The count before the first tick.
    static constexpr int firstCount = 4;

    Reactive::ObservableObjectPublisher objectWillChange;
    Reactive::Published<int> currentTime{objectWillChange, firstCount};
    Reactive::Published<bool> isPresented{objectWillChange, true};

    /// Starts the ticks when the countdown comes on screen; later calls do nothing.
    void start();
    /// "Go" below 1, else the count.
    [[nodiscard]] std::string text() const { return textOf(currentTime.get()); }
    [[nodiscard]] static std::string textOf(int count);
    /// The count has passed 1: the text says "Go".
    [[nodiscard]] static bool isGo(int count) { return count < 1; }
    /// The primary colour is behind an even count, the secondary behind an odd one (−1 is odd).
    [[nodiscard]] bool primaryBackground() const { return primaryBackgroundAt(currentTime.get()); }
    [[nodiscard]] static bool primaryBackgroundAt(int count) { return count % 2 == 0; }

private:
    void tick();

    Dispatch::Scheduler& m_main;
    std::optional<Dispatch::CancellationToken> m_timer;
};

} // namespace VexloWorkoutScreen
