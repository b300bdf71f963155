/*
 * Turns one second of a live metric into points. An update has to store its inputs before it calls
 * tick, which reads them back through the scoring helpers; the next update replaces them while the
 * points keep adding up.
 */
#include "Workout/Compliance.h"

#include <algorithm>
#include <cmath>

namespace VexloWorkout {

void Compliance::update(int scale, bool isLinearCompliance, float min, float max, float value)
{
    m_min = min;
    m_max = max;
    m_scale = scale;
    m_isLinearCompliance = isLinearCompliance;
    m_currentValue = value;
    tick();
}

float Compliance::target() const
{
    if (!m_min || !m_max) {
        return 0.0f;
    }
    return (*m_min + *m_max) / 2.0f;
}

bool Compliance::inCompliance() const
{
    if (target() <= 0.0f || !m_isLinearCompliance) {
        return true;
    }
    return std::fabs(ratio() * 100.0f - 100.0f) <= 10.0f;
}

float Compliance::ratio() const
{
    const float goal = target();
    if (goal <= 0.0f) {
        return 1.0f;
    }
    return std::min(m_currentValue, goal) / std::max(m_currentValue, goal);
}

float Compliance::linearPoints(float ratio) const
{
    // Runs from half the scale at ratio 0.9 (5 × 0.9 − 4 = 0.5) to the full scale at 1; below 0.8
    // it turns negative.
    return (5.0f * ratio - 4.0f) * static_cast<float>(m_scale);
}

float Compliance::rangePoints(float value) const
{
    // Written as a negated range test so that a NaN value, which fails the comparisons, returns 0.
    if (!m_min || !m_max || !(*m_min <= value && value <= *m_max)) {
        return 0.0f;
    }
    return static_cast<float>(m_scale);
}

void Compliance::tick()
{
    if (!inCompliance()) {
        return;
    }
    const float earned = m_isLinearCompliance ? linearPoints(ratio()) : rangePoints(m_currentValue);
    // Also keeps a value that is not a number (earned NaN) out of the total.
    if (earned > 0.0f) {
        points = points.get() + earned;
    }
}

} // namespace VexloWorkout
