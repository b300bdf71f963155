#include "WorkoutScreen/GaugeGlide.h"

#include <algorithm>
#include <cmath>

namespace VexloWorkoutScreen {
namespace {

/// Quadratic ease-in-out of `t` in 0...1.
double easeInOut(double t)
{
    return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
}

} // namespace

bool GaugeGlide::moveTo(double target, Dispatch::TimePoint now)
{
    if (target == m_to) {
        return false;
    }
    m_from = placeAt(now);
    m_to = target;
    m_start = now;
    return true;
}

double GaugeGlide::placeAt(Dispatch::TimePoint now) const
{
    if (!isGliding(now)) {
        return m_to;
    }
    const double t = std::chrono::duration<double>(now - m_start) / std::chrono::duration<double>(duration);
    return m_from + (m_to - m_from) * easeInOut(std::max(0.0, t));
}

double GaugeGlide::drawnAt(Dispatch::TimePoint now) const
{
    return std::floor(placeAt(now) + 0.5);
}

bool GaugeGlide::isGliding(Dispatch::TimePoint now) const
{
    return now - m_start < duration && m_from != m_to;
}

} // namespace VexloWorkoutScreen
