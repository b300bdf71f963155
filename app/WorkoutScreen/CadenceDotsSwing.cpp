#include "WorkoutScreen/CadenceDotsSwing.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace VexloWorkoutScreen {

CadenceDotsSwing::CadenceDotsSwing(double big, double small)
    : m_big(big), m_small(small), m_steps(std::max(1, static_cast<int>(std::lround(big - small))))
{}

bool CadenceDotsSwing::setSwapSeconds(double seconds)
{
    if (seconds == m_swapSeconds) {
        return false;
    }
    m_swapSeconds = seconds;
    m_step = 0;
    m_direction = 1;
    return true;
}

bool CadenceDotsSwing::isSwinging() const
{
    // A target cadence of 0 gives an infinite swap time: the dots stay at rest.
    return std::isfinite(m_swapSeconds) && m_swapSeconds > 0;
}

Dispatch::Duration CadenceDotsSwing::stepInterval() const
{
    if (!isSwinging()) {
        return Dispatch::Duration::zero();
    }
    // Swaps longer than a day are rest in practice; the cap keeps the conversion in range.
    const double seconds = std::min(m_swapSeconds, 86'400.0) / m_steps;
    const auto interval = std::chrono::duration_cast<Dispatch::Duration>(std::chrono::duration<double>(seconds));
    return std::max(interval, shortestStep);
}

void CadenceDotsSwing::step()
{
    if (!isSwinging()) {
        return;
    }
    if (m_step + m_direction < 0 || m_step + m_direction > m_steps) {
        m_direction = -m_direction;
    }
    m_step += m_direction;
}

CadenceDotsSwing::Sizes CadenceDotsSwing::sizes() const
{
    const double shift = (m_big - m_small) * m_step / m_steps;
    return {m_big - shift, m_small + shift};
}

} // namespace VexloWorkoutScreen
