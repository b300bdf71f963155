/*
 * Moves power, speed and distance through time with two chained lags. The mode setters only store
 * a goal; advance then pulls power toward powerGoal, and speed toward what speedFor gives for that
 * power. Noise is added when sampling and never feeds back into the state.
 */
#include "TrainerModel.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "profiles/CalcHelper.h"
#include <VXCommDeviceFramework/RidingPhysics.h>

namespace VXCommDeviceFramework {

double TrainerModel::defaultWindCoefficient()
{
    return static_cast<double>(CalcHelper::_airCoefficient) * static_cast<double>(CalcHelper::_airDensity);
}

TrainerModel::TrainerModel(std::uint32_t seed)
    : m_powerNoise(ValueProfile::steady(0, kPowerNoise, seed)),
      m_cadence(ValueProfile::steady(kCadence, kCadenceNoise, seed + 1))
{
    // Starts at the steady speed for the initial 200 W, so there is no run-up from standstill.
    m_speed = speedFor(m_power);
}

void TrainerModel::setTargetPower(double watts)
{
    m_mode = Mode::erg;
    m_target = std::max(0.0, watts);
}

void TrainerModel::setResistanceLevel(double percent)
{
    m_mode = Mode::resistance;
    m_resistance = std::clamp(percent, 0.0, 100.0);
}

void TrainerModel::setRoad(const Road& road)
{
    m_mode = Mode::simulation;
    m_road = road;
}

void TrainerModel::setWeights(double riderKg, double bikeKg)
{
    // The floors keep the total mass handed to the physics at 1 kg or more.
    m_riderKg = std::max(1.0, riderKg);
    m_bikeKg = std::max(0.0, bikeKg);
}

void TrainerModel::reset()
{
    // Weights, power, speed, distance and elapsed time are kept, so the values glide back to the
    // free ride on later advances.
    m_mode = Mode::simulation;
    m_target = 0;
    m_resistance = 0;
    m_road = Road{};
}

double TrainerModel::powerGoal() const
{
    switch (m_mode) {
    case Mode::erg:
        return m_target;
    case Mode::resistance:
        // A brake whose torque grows with its level: 20 W at level 0 up to 420 W at level 100,
        // at the rider's usual 90 rpm, in proportion to cadence.
        return (20.0 + 4.0 * m_resistance) * kCadence / 90.0;
    case Mode::simulation:
        return kRiderEffort;
    }
    return kRiderEffort;
}

double TrainerModel::speedFor(double watts) const
{
    // Outside simulation mode the flywheel's speed is that of the same power on a flat road.
    const bool road = m_mode == Mode::simulation;
    const double grade = road ? m_road.grade : 0.0;
    const double wind = road ? m_road.windSpeed : 0.0;
    const double rolling = road ? m_road.rolling : Road{}.rolling;
    // The physics takes drag as a factor of its own coefficient, hence the division: twice the
    // default coefficient at drafting 0.5 gives 1.
    const double drafting = road ? m_road.drafting * m_road.windCoefficient / defaultWindCoefficient() : 1.0;
    return calcSpeedFromPower(static_cast<float>(totalMass()), static_cast<float>(grade), static_cast<float>(watts),
                              static_cast<float>(wind), static_cast<float>(rolling), static_cast<float>(drafting));
}

void TrainerModel::advance(Clock::time_point now)
{
    if (!m_last) {
        m_last = now;
        return;
    }
    if (now <= *m_last) {
        return;
    }
    const double seconds = std::chrono::duration<double>(now - *m_last).count();
    m_elapsed += now - *m_last;
    m_last = now;
    // The exponential form suits any step length without overshooting: 0.5 s from 200 W toward 300
    // W covers 63 %, reaching about 263 W.
    m_power += (powerGoal() - m_power) * (1.0 - std::exp(-seconds / kPowerLag));
    const double goalSpeed = speedFor(m_power);
    const double before = m_speed;
    m_speed += (goalSpeed - m_speed) * (1.0 - std::exp(-seconds / kSpeedLag));
    // Uses the mean of the old and new speed: 8 to 10 m/s over one second adds 9 m.
    m_distance += (before + m_speed) / 2.0 * seconds;
}

double TrainerModel::samplePower()
{
    // Each call draws from the generator, so a repeatable run needs the same number of samples
    // too.
    return std::max(0.0, m_power + m_powerNoise.sample(m_elapsed));
}

double TrainerModel::sampleCadence()
{
    return std::max(0.0, m_cadence.sample(m_elapsed));
}

} // namespace VXCommDeviceFramework
