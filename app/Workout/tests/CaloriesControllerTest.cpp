/*
 * Checks the energy estimate at two levels: first the static heart-rate function, then controllers
 * fed one second at a time through add. A controller works from power or from heart rate, fixed by
 * its first constructor argument, and a reading it cannot use still appends an entry of 0. The
 * collection starts with a single 0, so after n seconds it holds n + 1 entries.
 */
#include <limits>
#include <numeric>

#include <gtest/gtest.h>

#include "Workout/CaloriesController.h"

namespace VexloWorkout {
namespace {

using Gender = CaloriesController::Gender;

TEST(CaloriesControllerTest, KeytelTable)
{
    struct Row {
        Gender gender;
        int age;
        float weightKg, heartRate, kcal;
    };
    const Row rows[] = {
        {Gender::male, 35, 75, 140, 0.2199f},
        {Gender::female, 35, 60, 140, 0.1483f},
        {Gender::female, 30, 60, 50, -0.0135f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.age << " y " << row.weightKg << " kg " << row.heartRate << " bpm");
        // Weight comes before age here, while the constructor takes age before weight; both are
        // plain numbers, so a swap would still compile. The negative row shows that this function
        // does not clamp its result.
        EXPECT_NEAR(CaloriesController::caloriesFromHeartRate(row.gender, row.weightKg, row.age, 1, row.heartRate),
                    row.kcal, 5e-5);
    }
    // About 0.2199 kcal a second over 3600 s gives 791.6, inside the 0.5 allowed around 792.
    EXPECT_NEAR(CaloriesController::caloriesFromHeartRate(Gender::male, 75, 35, 3600, 140), 792, 0.5);
}

TEST(CaloriesControllerTest, OneSecondTable)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Row {
        bool isPowerTraining;
        float power, heartRate;
        double kcal;
    };
    const double male140 = CaloriesController::caloriesFromHeartRate(Gender::male, 75, 35, 1, 140);
    // 200 W for one second is 200 / 1000 = 0.2 kcal. Rows that fill in both readings show that the
    // unselected one has no effect.
    const Row rows[] = {
        {true, 200, 0, 0.2},
        {true, 0, 140, 0},
        {true, -50, 140, 0},
        {true, nan, 0, 0},
        {true, inf, 0, 0},
        {false, 300, 140, male140},
        {false, 300, 0, 0},
        {false, 0, nan, 0},
        // A negative estimate (a low heart rate) spends nothing.
        {false, 0, 40, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << (row.isPowerTraining ? "power " : "hr ") << row.power << " W "
                                        << row.heartRate << " bpm");
        CaloriesController calories(row.isPowerTraining, Gender::male, 35, 75);
        EXPECT_EQ(calories.caloriesCollection().size(), 1u);
        EXPECT_EQ(calories.lastCalories(), 0.0);
        calories.add(row.power, row.heartRate);
        EXPECT_NEAR(calories.lastCalories(), row.kcal, 1e-6);
        EXPECT_NEAR(calories.sum(), row.kcal, 1e-6);
        EXPECT_EQ(calories.caloriesCollection().size(), 2u);
    }
}

TEST(CaloriesControllerTest, SumIsTheEntriesAfterTheFirst)
{
    CaloriesController calories(true, Gender::female, 40, 60);
    for (int second = 0; second < 3600; ++second) {
        calories.add(200, 0);
    }
    const auto& entries = calories.caloriesCollection();
    // The first entry is the starting 0, not a ridden second.
    EXPECT_DOUBLE_EQ(calories.sum(), std::accumulate(entries.begin() + 1, entries.end(), 0.0));
    EXPECT_NEAR(calories.sum(), 720, 1e-3);
}

} // namespace
} // namespace VexloWorkout
