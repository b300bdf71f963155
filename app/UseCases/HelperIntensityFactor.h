#pragma once

#include <memory>
#include <vector>

namespace VexloContainer {
class Sample;
} // namespace VexloContainer

namespace VexloUseCases::HelperIntensityFactor {

/// The intensity factor of recorded samples against `ftp` (watts): their normalized power (the
/// fourth-power mean of 30-second rolling means, in single precision) over the FTP, rounded half
/// away from zero to two decimals. 0 for an FTP of 0 or 30 samples or fewer. Linear in the
/// samples' count, also when they come out of time order.
/// Thread contract: on the samples' context queue.
float intensityFactor(const std::vector<std::shared_ptr<VexloContainer::Sample>>& samples, float ftp);

} // namespace VexloUseCases::HelperIntensityFactor
