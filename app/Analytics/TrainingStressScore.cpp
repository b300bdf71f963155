/*
 * Computes a training stress score from the latest sample time and an intensity factor.
 */
#include "Analytics/TrainingStressScore.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "VexloContainer/Sample.h"

namespace VexloAnalytics {

float trainingStressScore(const std::vector<std::shared_ptr<VexloContainer::Sample>>& samples, float intensityFactor)
{
    if (samples.empty()) {
        return 0.0F;
    }
    // One read of each sample's time: a six-hour ride has 21,600.
    std::int64_t latest = samples.front()->timeMiliseconds();
    for (const auto& sample : samples) {
        latest = std::max(latest, sample->timeMiliseconds());
    }
    const auto seconds = static_cast<float>(static_cast<double>(latest) / 1000.0);
    // The extra factor of 100 lets `round` keep two decimals. For 3600 s at 0.8 this gives about
    // 6400, and the division below returns 64.
    const float score = seconds * std::pow(intensityFactor, 2.0F) * 100.0F / 3600.0F * 100.0F;
    return std::round(score) / 100.0F;
}

} // namespace VexloAnalytics
