#pragma once

#include <cstdint>
#include <optional>

#include "ValueProfile.h"
#include <VXCommDeviceFramework/Clock.h>

namespace VXCommDeviceFramework {

/// The physics behind a simulated smart trainer, shared by its Bluetooth LE faces (Fitness
/// Machine Service, FE-C tunnel). Three ways to load the rider:
/// - ERG: the brake holds a target power; measured power follows it with a first-order lag
///   (time constant `kPowerLag`), so a new target settles within about two seconds.
/// - resistance: a brake level 0-100 %; power grows with the level and with cadence.
/// - simulation (also the free ride before any command): the rider holds a steady effort and the
///   road speed follows from the riding physics for the grade, wind, rolling resistance, drag and
///   weights set.
/// Speed always comes from the riding physics at the current power; cadence is steady with
/// noise. All noise is seeded, and time only moves when `advance` is called with the clock's
/// time, so a run repeats exactly.
/// Thread contract: not shared; its peripheral guards it with its own mutex.
class TrainerModel {
public:
    enum class Mode { erg, resistance, simulation };

    /// The riding physics' own drag coefficient at drafting factor 1, kg/m.
    [[nodiscard]] static double defaultWindCoefficient();

    /// What the simulation mode rides against. Units: percent, m/s (positive is head wind),
    /// dimensionless, kg/m (0.5 x air density x drag area).
    struct Road {
        double grade = 0;
        double windSpeed = 0;
        double rolling = 0.004;
        double windCoefficient = defaultWindCoefficient();
        double drafting = 1; ///< 1 alone, 0 no air drag
    };

    static constexpr double kPowerLag = 0.5;    ///< s, measured power toward its target
    static constexpr double kSpeedLag = 2.0;    ///< s, road speed toward its steady value
    static constexpr double kRiderEffort = 200; ///< W, what the rider holds in simulation mode
    static constexpr double kCadence = 90;      ///< rpm
    static constexpr double kPowerNoise = 1.5;  ///< W, either way
    static constexpr double kCadenceNoise = 2;  ///< rpm, either way

    explicit TrainerModel(std::uint32_t seed = 1);

    void setTargetPower(double watts);
    /// `percent` 0-100, clamped.
    void setResistanceLevel(double percent);
    void setRoad(const Road& road);
    /// kg each; the riding physics uses their sum.
    void setWeights(double riderKg, double bikeKg);
    /// Back to the free ride, as after power-up: simulation mode on the default road.
    void reset();

    /// Moves the model to `now`; the first call only sets the origin. Earlier times are ignored.
    void advance(Clock::time_point now);

    [[nodiscard]] Mode mode() const { return m_mode; }
    [[nodiscard]] double targetPower() const { return m_target; }
    [[nodiscard]] double resistanceLevel() const { return m_resistance; }
    [[nodiscard]] const Road& road() const { return m_road; }
    [[nodiscard]] double totalMass() const { return m_riderKg + m_bikeKg; }
    /// W, without noise.
    [[nodiscard]] double steadyPower() const { return m_power; }
    /// One noisy power sample, W, not below 0.
    double samplePower();
    /// m/s.
    [[nodiscard]] double speed() const { return m_speed; }
    /// One noisy cadence sample, rpm.
    double sampleCadence();
    /// Time since the origin.
    [[nodiscard]] Clock::duration elapsed() const { return m_elapsed; }
    /// m ridden since the origin.
    [[nodiscard]] double distance() const { return m_distance; }

private:
    /// The power the brake is heading for in the current mode, W.
    [[nodiscard]] double powerGoal() const;
    /// Road speed that `watts` holds in the current conditions, m/s.
    [[nodiscard]] double speedFor(double watts) const;

    Mode m_mode = Mode::simulation;
    double m_target = 0;
    double m_resistance = 0;
    Road m_road;
    double m_riderKg = 75;
    double m_bikeKg = 10;
    double m_power = kRiderEffort;
    double m_speed = 0;
    double m_distance = 0;
    std::optional<Clock::time_point> m_last;
    Clock::duration m_elapsed{};
    ValueProfile m_powerNoise;
    ValueProfile m_cadence;
};

} // namespace VXCommDeviceFramework
