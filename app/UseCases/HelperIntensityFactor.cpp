#include "UseCases/HelperIntensityFactor.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "UseCases/SampleType.h"
#include "VexloContainer/Sample.h"

namespace VexloUseCases::HelperIntensityFactor {
namespace {

/// A window's sum of whole watts is exact in single precision below 2^24, whatever the order of
/// the additions: such windows are kept as running integer sums instead of being added afresh.
constexpr std::int64_t exactFloatLimit = std::int64_t{1} << 24;

bool wholeWatts(float watts)
{
    return std::trunc(watts) == watts && std::fabs(watts) < static_cast<float>(exactFloatLimit);
}

/// The mean power of the samples from `first` while their time is at most `to`, added in order.
float windowMean(std::vector<std::pair<float, float>>::const_iterator first,
                 std::vector<std::pair<float, float>>::const_iterator end, float to)
{
    float sum = 0;
    std::size_t held = 0;
    for (auto it = first; it != end && it->first <= to; ++it) {
        sum += it->second;
        ++held;
    }
    return held == 0 ? 0.0f : sum / static_cast<float>(held);
}

float normalizedPower(std::vector<std::pair<float, float>> pairs)
{
    const auto count = pairs.size();
    if (count <= 30) {
        return 0;
    }
    if (!std::is_sorted(pairs.begin(), pairs.end())) {
        std::sort(pairs.begin(), pairs.end());
    }
    const bool whole = std::ranges::all_of(pairs, [](const auto& pair) { return wholeWatts(pair.second); });
    float sumOfFourthPowers = 0;
    const std::size_t windows = count - 30;
    // Each window [start, start + 30] s: `lo` is its first sample, `hi` the first after it.
    std::size_t lo = 0;
    std::size_t hi = 0;
    std::int64_t sum = 0;
    std::int64_t magnitude = 0;
    for (std::size_t start = 0; start < windows; ++start) {
        const auto from = static_cast<float>(start);
        const auto to = from + 30.0f;
        while (lo < count && pairs[lo].first < from) {
            if (lo < hi) {
                sum -= static_cast<std::int64_t>(pairs[lo].second);
                magnitude -= static_cast<std::int64_t>(std::fabs(pairs[lo].second));
            }
            ++lo;
        }
        hi = std::max(hi, lo);
        while (hi < count && pairs[hi].first <= to) {
            sum += static_cast<std::int64_t>(pairs[hi].second);
            magnitude += static_cast<std::int64_t>(std::fabs(pairs[hi].second));
            ++hi;
        }
        const std::size_t held = hi - lo;
        float mean = 0;
        if (whole && magnitude < exactFloatLimit) {
            mean = held == 0 ? 0.0f : static_cast<float>(sum) / static_cast<float>(held);
        } else {
            mean = windowMean(pairs.begin() + static_cast<std::ptrdiff_t>(lo), pairs.end(), to);
        }
        sumOfFourthPowers += std::pow(mean, 4.0f);
    }
    return std::pow(sumOfFourthPowers / static_cast<float>(windows), 0.25f);
}

} // namespace

float intensityFactor(const std::vector<std::shared_ptr<VexloContainer::Sample>>& samples, float ftp)
{
    if (ftp == 0.0f) {
        return 0;
    }
    std::vector<std::pair<float, float>> pairs;
    pairs.reserve(samples.size());
    for (const auto& sample : samples) {
        pairs.emplace_back(static_cast<float>(SampleType::timeSeconds(sample->timeMiliseconds())),
                           static_cast<float>(sample->power()));
    }
    const float factor = normalizedPower(std::move(pairs)) / ftp;
    return std::round(factor * 100.0f) / 100.0f;
}

} // namespace VexloUseCases::HelperIntensityFactor
