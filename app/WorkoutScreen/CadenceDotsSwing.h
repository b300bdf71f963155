#pragma once

#include "Dispatch/Time.h"

namespace VexloWorkoutScreen {

/// The pedalling dots' swing as drawn: the two dots swap sizes linearly over the swap time and
/// swap back as long, without end, in steps of one point of their size difference (10 steps for
/// the desktop's 20 and 10), so the window changes only when a dot visibly does. At rest (no swap
/// time, or one that is not a positive finite number) the first dot is large and the second small.
/// Thread contract: a value; one thread at a time.
class CadenceDotsSwing {
public:
    /// The dots' diameters on the desktop.
    static constexpr double desktopBig = 20;
    static constexpr double desktopSmall = 10;
    /// The gap between the two dots of the row.
    static constexpr double spacing = 2;
    /// No step is shorter than this, however high the target cadence.
    static constexpr Dispatch::Duration shortestStep = std::chrono::milliseconds(1);

    struct Sizes {
        double first;
        double second;
        friend bool operator==(const Sizes&, const Sizes&) = default;
    };

    CadenceDotsSwing(double big, double small);

    /// A new swap time (seconds) restarts the swing from rest and returns true; the one in force
    /// changes nothing and returns false.
    bool setSwapSeconds(double seconds);
    [[nodiscard]] double swapSeconds() const { return m_swapSeconds; }
    /// Whether the dots swing: a swap time is in force.
    [[nodiscard]] bool isSwinging() const;
    /// The time between two steps; zero at rest.
    [[nodiscard]] Dispatch::Duration stepInterval() const;
    /// One step on, turning back at either end; nothing at rest.
    void step();
    [[nodiscard]] Sizes sizes() const;
    [[nodiscard]] double big() const { return m_big; }
    /// The row's width, the same at every step: both dots and the gap between them.
    [[nodiscard]] double rowWidth() const { return m_big + m_small + spacing; }
    /// Steps in one swap: the size difference in whole points, at least one.
    [[nodiscard]] int steps() const { return m_steps; }

private:
    double m_big;
    double m_small;
    int m_steps;
    double m_swapSeconds = 0;
    /// 0 (first dot large) to m_steps (second dot large).
    int m_step = 0;
    int m_direction = 1;
};

} // namespace VexloWorkoutScreen
