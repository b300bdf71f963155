#pragma once

#include <memory>
#include <vector>

namespace VexloContainer {
class Sample;
}

namespace VexloAnalytics {

/// The training stress score of recorded samples for an intensity factor: 0 without samples,
/// else s × IF² × 100 / 3600 for the latest sample's time s in seconds, in single precision,
/// rounded half away from zero to two decimals.
/// Thread contract: on the samples' context queue.
float trainingStressScore(const std::vector<std::shared_ptr<VexloContainer::Sample>>& samples, float intensityFactor);

} // namespace VexloAnalytics
