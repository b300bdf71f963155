#pragma once

#include <vector>

#include "VexloApiUser/UserDTO.h"

namespace VexloWorkout {

/// The energy the rider spends, one workout second at a time: mechanical power (watts ÷ 1000
/// kcal a second) in a power class, else the Keytel heart-rate estimate from gender, age and
/// weight. A second with no usable input (0, negative or not a number) and a negative estimate
/// count as 0 kcal.
/// Thread contract: one thread at a time (the main thread in a ride).
class CaloriesController {
public:
    using Gender = VexloApiUser::UserDTO::Gender;

    CaloriesController(bool isPowerTraining, Gender gender, int age, float weightKg);

    /// Accounts one second.
    void add(float power, float heartRate);

    /// Kilocalories of one second at `watts`.
    [[nodiscard]] static float caloriesFromPower(float watts);
    /// The Keytel estimate in kilocalories for `seconds` at `heartRate`; may be negative.
    [[nodiscard]] static float caloriesFromHeartRate(Gender gender, float weightKg, int age, float seconds,
                                                     float heartRate);

    /// The energy of every second in order, after a first entry of 0 kcal.
    [[nodiscard]] const std::vector<double>& caloriesCollection() const { return m_caloriesCollection; }
    /// The last entry; 0 when there is none.
    [[nodiscard]] double lastCalories() const;
    /// Total kilocalories of the seconds added.
    [[nodiscard]] double sum() const { return m_sum; }

    [[nodiscard]] bool isPowerTraining() const { return m_isPowerTraining; }

private:
    int m_age;
    bool m_isPowerTraining;
    Gender m_gender;
    float m_weightKg;
    std::vector<double> m_caloriesCollection{0.0};
    double m_sum = 0;
};

} // namespace VexloWorkout
