/*
 * Estimates energy second by second from power or heart rate, keeping a running total beside the
 * individual entries.
 */
#include "Workout/CaloriesController.h"

#include <cmath>

namespace VexloWorkout {

CaloriesController::CaloriesController(bool isPowerTraining, Gender gender, int age, float weightKg)
    : m_age(age), m_isPowerTraining(isPowerTraining), m_gender(gender), m_weightKg(weightKg)
{}

void CaloriesController::add(float power, float heartRate)
{
    double amount = 0;
    if (m_isPowerTraining) {
        if (power > 0.0f) {
            amount = caloriesFromPower(power);
        }
    } else if (heartRate > 0.0f) {
        // Each call stands for exactly one second, hence the 1.0f.
        amount = caloriesFromHeartRate(m_gender, m_weightKg, m_age, 1.0f, heartRate);
    }
    // A negative estimate (a low heart rate) or an infinite reading spends nothing.
    if (!(amount > 0.0) || !std::isfinite(amount)) {
        amount = 0;
    }
    // An entry is added even for 0 kcal, so after n seconds the collection holds n + 1 entries,
    // counting the initial 0.
    m_sum += amount;
    m_caloriesCollection.push_back(amount);
}

float CaloriesController::caloriesFromPower(float watts)
{
    return watts / 1000.0f;
}

float CaloriesController::caloriesFromHeartRate(Gender gender, float weightKg, int age, float seconds, float heartRate)
{
    // Converts kilojoules per minute to kilocalories for the given seconds. A man of 30 weighing
    // 70 kg at 140 bpm gets (6.051 + 13.916 + 33.229) / 60 / 4.184, about 0.212 kcal a second.
    const float factor = seconds / 60.0f / 4.184f;
    const auto years = static_cast<float>(age);
    float a = 0;
    float w = 0;
    float h = 0;
    if (gender == Gender::female) {
        a = years * 0.074f;
        w = weightKg * -0.1263f;
        h = heartRate * 0.4472f - 20.4022f;
    } else {
        a = years * 0.2017f;
        w = weightKg * 0.1988f;
        h = heartRate * 0.6309f - 55.0969f;
    }
    return (a + w + h) * factor;
}

double CaloriesController::lastCalories() const
{
    return m_caloriesCollection.empty() ? 0.0 : m_caloriesCollection.back();
}

} // namespace VexloWorkout
