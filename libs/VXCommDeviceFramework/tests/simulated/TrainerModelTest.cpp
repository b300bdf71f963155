// The simulated trainer's physics: how fast the brake follows a target, what the road gives.

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TrainerModel.h"
#include <VXCommDeviceFramework/RidingPhysics.h>

namespace VXCommDeviceFramework {
namespace {

using namespace std::chrono_literals;

/// Runs the model in steps of `step` for `span` from `start`; the time reached.
Clock::time_point run(TrainerModel& model, Clock::time_point start, Clock::duration span, Clock::duration step = 100ms)
{
    for (auto t = start + step; t <= start + span; t += step) {
        model.advance(t);
    }
    return start + span;
}

TEST(TrainerModelTest, ErgPowerFollowsTheTargetWithAFirstOrderLag)
{
    TrainerModel model;
    const Clock::time_point origin{};
    model.advance(origin);
    EXPECT_DOUBLE_EQ(model.steadyPower(), TrainerModel::kRiderEffort) << "free ride before any command";

    model.setTargetPower(250);
    auto t = run(model, origin, 500ms);
    // One time constant: 63 % of the way from 200 W.
    EXPECT_NEAR(model.steadyPower(), 200 + 50 * (1 - std::exp(-1.0)), 0.01);
    t = run(model, t, 1500ms);
    EXPECT_NEAR(model.steadyPower(), 250, 1.0) << "settled within two seconds";
    // The same outcome whatever the step: the lag is exact for a constant target.
    TrainerModel coarse;
    coarse.advance(origin);
    coarse.setTargetPower(250);
    coarse.advance(origin + 2s);
    EXPECT_NEAR(coarse.steadyPower(), model.steadyPower(), 1e-9);

    // Noisy samples stay close and repeat for the same seed.
    TrainerModel twin;
    twin.advance(origin);
    twin.setTargetPower(250);
    twin.advance(origin + 2s);
    for (int i = 0; i < 20; ++i) {
        const double sample = coarse.samplePower();
        EXPECT_NEAR(sample, 250, TrainerModel::kPowerNoise + 1.0);
        EXPECT_DOUBLE_EQ(sample, twin.samplePower());
        EXPECT_NEAR(coarse.sampleCadence(), TrainerModel::kCadence, TrainerModel::kCadenceNoise);
    }
    // Speed follows, more slowly, to the riding physics' speed for that power on the flat.
    EXPECT_LT(model.speed(), calcSpeedFromPower(85, 0, 250, 0, 0.004F, 1));
    run(model, t, 20s, 500ms);
    EXPECT_NEAR(model.speed(), calcSpeedFromPower(85, 0, 250, 0, 0.004F, 1), 0.01);
}

TEST(TrainerModelTest, SimulationSpeedComesFromTheRidingPhysicsOfTheRoad)
{
    struct Case {
        std::string what;
        TrainerModel::Road road;
        double riderKg;
        float drafting; // what the riding physics gets for the road's drag
    };
    const double cw0 = TrainerModel::defaultWindCoefficient();
    const std::vector<Case> cases{
        {"flat", {}, 75, 1.0F},
        {"5 % climb", {5, 0, 0.004, cw0, 1}, 75, 1.0F},
        {"head wind", {0, 5, 0.004, cw0, 1}, 75, 1.0F},
        {"in a bunch", {0, 0, 0.004, cw0, 0.5}, 75, 0.5F},
        {"upright", {0, 0, 0.004, 2 * cw0, 1}, 75, 2.0F},
        {"heavier rider on a climb", {5, 0, 0.004, cw0, 1}, 95, 1.0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrainerModel model;
        model.setWeights(c.riderKg, 10);
        model.setRoad(c.road);
        model.advance(Clock::time_point{});
        run(model, Clock::time_point{}, 30s, 500ms);
        const float expected =
            calcSpeedFromPower(static_cast<float>(c.riderKg + 10), static_cast<float>(c.road.grade), 200,
                               static_cast<float>(c.road.windSpeed), static_cast<float>(c.road.rolling), c.drafting);
        EXPECT_NEAR(model.speed(), expected, 0.01);
        EXPECT_NEAR(model.steadyPower(), TrainerModel::kRiderEffort, 1e-6) << "the rider's steady effort";
    }
}

TEST(TrainerModelTest, ResistancePowerGrowsWithTheLevelAndResetReturnsToTheFreeRide)
{
    double previous = -1;
    for (const double level : {0.0, 25.0, 50.0, 100.0, 150.0}) {
        TrainerModel model;
        model.advance(Clock::time_point{});
        model.setResistanceLevel(level);
        run(model, Clock::time_point{}, 10s, 500ms);
        EXPECT_EQ(model.mode(), TrainerModel::Mode::resistance);
        EXPECT_GE(model.steadyPower(), previous) << level;
        EXPECT_LE(model.resistanceLevel(), 100.0) << "held at the top";
        previous = model.steadyPower();
    }

    TrainerModel model;
    model.setTargetPower(300);
    model.reset();
    EXPECT_EQ(model.mode(), TrainerModel::Mode::simulation);
    EXPECT_DOUBLE_EQ(model.road().grade, 0.0);
}

TEST(TrainerModelTest, TimeOnlyMovesForward)
{
    TrainerModel model;
    const Clock::time_point origin{};
    model.advance(origin + 10s);
    model.setTargetPower(300);
    model.advance(origin + 5s); // earlier: ignored
    EXPECT_DOUBLE_EQ(model.steadyPower(), TrainerModel::kRiderEffort);
    EXPECT_EQ(model.elapsed(), Clock::duration::zero());
    model.advance(origin + 11s);
    EXPECT_GT(model.steadyPower(), TrainerModel::kRiderEffort);
    EXPECT_EQ(model.elapsed(), Clock::duration{1s});
    EXPECT_GT(model.distance(), 0.0);
}

} // namespace
} // namespace VXCommDeviceFramework
