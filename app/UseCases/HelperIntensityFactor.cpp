#include "UseCases/HelperIntensityFactor.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "VexloContainer/Sample.h"

namespace VexloUseCases::HelperIntensityFactor {
namespace {

float normalizedPower(std::vector<std::pair<float, float>> pairs)
{
    const auto count = pairs.size();
    if (count <= 30) {
        return 0;
    }
    std::sort(pairs.begin(), pairs.end());
    float sumOfFourthPowers = 0;
    const std::size_t windows = count - 30;
    auto first = pairs.begin();
    for (std::size_t start = 0; start < windows; ++start) {
        const auto from = static_cast<float>(start);
        const auto to = from + 30.0f;
        first =
            std::lower_bound(first, pairs.end(), from, [](const auto& pair, float time) { return pair.first < time; });
        float sum = 0;
        std::size_t held = 0;
        for (auto it = first; it != pairs.end() && it->first <= to; ++it) {
            sum += it->second;
            ++held;
        }
        const float mean = held == 0 ? 0.0f : sum / static_cast<float>(held);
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
        pairs.emplace_back(static_cast<float>(sample->timeSeconds()), static_cast<float>(sample->power()));
    }
    const float factor = normalizedPower(std::move(pairs)) / ftp;
    return std::round(factor * 100.0f) / 100.0f;
}

} // namespace VexloUseCases::HelperIntensityFactor
