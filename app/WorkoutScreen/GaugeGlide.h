#pragma once

#include <chrono>

#include "Dispatch/Time.h"

namespace VexloWorkoutScreen {

/// The gauge marker's glide as drawn: each new place is reached in 0.5 s on an ease-in-out
/// (quadratic) curve from wherever the marker is at that moment, and the marker is drawn on whole
/// points, so a glide changes the window only as often as the marker visibly moves. The first
/// place is taken at once.
/// Thread contract: a value; one thread at a time.
class GaugeGlide {
public:
    static constexpr Dispatch::Duration duration = std::chrono::milliseconds(500);
    /// How often a glide under way is looked at while the pedalling dots keep no tempo (they set
    /// the head-up display's pace when they swing): the display's frame rate.
    static constexpr Dispatch::Duration frameInterval = std::chrono::microseconds(16'667);

    /// At rest at `place`.
    explicit GaugeGlide(double place) : m_from(place), m_to(place) {}

    /// Glides to `target` from the place at `now` and returns true; the target in force changes
    /// nothing and returns false.
    bool moveTo(double target, Dispatch::TimePoint now);
    /// The place on the curve at `now`.
    [[nodiscard]] double placeAt(Dispatch::TimePoint now) const;
    /// The place as drawn at `now`: on the whole point nearest the curve (halves round up).
    [[nodiscard]] double drawnAt(Dispatch::TimePoint now) const;
    /// Whether the marker is still on its way at `now`.
    [[nodiscard]] bool isGliding(Dispatch::TimePoint now) const;
    [[nodiscard]] double target() const { return m_to; }

private:
    double m_from;
    double m_to;
    Dispatch::TimePoint m_start{};
};

} // namespace VexloWorkoutScreen
