#include "UseCases/HelperIntensityFactor.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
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

/// A float's bits as an unsigned number in the float's own order (no NaN; -0 taken as 0), and back.
std::uint32_t orderedBits(float value)
{
    const auto bits = std::bit_cast<std::uint32_t>(value == 0.0f ? 0.0f : value);
    return (bits & 0x8000'0000u) != 0 ? ~bits : bits | 0x8000'0000u;
}

float fromOrderedBits(std::uint32_t ordered)
{
    return std::bit_cast<float>((ordered & 0x8000'0000u) != 0 ? ordered & 0x7FFF'FFFFu : ~ordered);
}

/// The pairs in the order of `std::sort` on them (time, then watts), in time linear in their
/// count: a radix sort of each pair's two floats as one 64-bit key, a byte per pass; a pass whose
/// byte every key shares moves nothing and is skipped. Neither float is NaN: both come from integers.
void sortByTimeThenWatts(std::vector<std::pair<float, float>>& pairs)
{
    std::vector<std::uint64_t> keys(pairs.size());
    std::vector<std::uint64_t> moved(pairs.size());
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        keys[i] = (std::uint64_t{orderedBits(pairs[i].first)} << 32) | orderedBits(pairs[i].second);
    }
    for (unsigned shift = 0; shift < 64; shift += 8) {
        std::array<std::size_t, 256> starts{};
        for (const auto key : keys) {
            ++starts[(key >> shift) & 0xFF];
        }
        if (std::ranges::find(starts, keys.size()) != starts.end()) {
            continue;
        }
        std::size_t start = 0;
        for (auto& bucket : starts) {
            start += std::exchange(bucket, start);
        }
        for (const auto key : keys) {
            moved[starts[(key >> shift) & 0xFF]++] = key;
        }
        keys.swap(moved);
    }
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        pairs[i] = {fromOrderedBits(static_cast<std::uint32_t>(keys[i] >> 32)),
                    fromOrderedBits(static_cast<std::uint32_t>(keys[i]))};
    }
}

/// Every window start below this is a whole float, and so is its end 30 s later.
constexpr std::size_t exactWindowLimit = (std::size_t{1} << 24) - 64;

using Samples = std::vector<std::shared_ptr<VexloContainer::Sample>>;

float sampleTime(const VexloContainer::Sample& sample)
{
    return static_cast<float>(SampleType::timeSeconds(sample.timeMiliseconds()));
}

/// The normalized power from whole watts whose every window sum is exact in single precision,
/// read in one pass over the samples in whatever order they come: a sample at t lies in the
/// windows that start from ceil(t - 30) to floor(t) s, so it is added to the first of them and
/// taken off after the last, and the windows' totals then run in order. None for any other ride
/// (a watt value that is not whole, or a window whose watts could add up past 2^24: bounded by
/// its count times the largest value): its watts must be added in time order.
std::optional<float> normalizedPowerOfExactSums(const Samples& samples, std::size_t windows)
{
    struct Change {
        std::int64_t held = 0;
        std::int64_t sum = 0;
    };
    std::vector<Change> changes(windows + 1);
    std::int64_t largest = 0;
    const double last = static_cast<double>(windows - 1);
    for (const auto& sample : samples) {
        const auto watts = static_cast<float>(sample->power());
        if (!wholeWatts(watts)) {
            return std::nullopt;
        }
        const double time = sampleTime(*sample);
        const double first = std::max(std::ceil(time - 30.0), 0.0);
        const double final = std::min(std::floor(time), last);
        if (first > final) {
            continue;
        }
        const auto whole = static_cast<std::int64_t>(watts);
        largest = std::max(largest, whole < 0 ? -whole : whole);
        auto& added = changes[static_cast<std::size_t>(first)];
        auto& removed = changes[static_cast<std::size_t>(final) + 1];
        ++added.held;
        added.sum += whole;
        --removed.held;
        removed.sum -= whole;
    }
    std::int64_t held = 0;
    std::int64_t sum = 0;
    float sumOfFourthPowers = 0;
    for (std::size_t start = 0; start < windows; ++start) {
        held += changes[start].held;
        sum += changes[start].sum;
        // Its watts add up to less than 2^24 when held × largest does.
        if (held > (exactFloatLimit - 1) / std::max(largest, std::int64_t{1})) {
            return std::nullopt;
        }
        const float mean = held == 0 ? 0.0f : static_cast<float>(sum) / static_cast<float>(held);
        sumOfFourthPowers += std::pow(mean, 4.0f);
    }
    return std::pow(sumOfFourthPowers / static_cast<float>(windows), 0.25f);
}

/// The normalized power of any ride: the samples in time order (sorted when they come out of
/// it), each window's running sum kept where it is exact and its watts added afresh in order
/// where not.
float normalizedPowerInTimeOrder(const Samples& samples, std::size_t windows)
{
    std::vector<std::pair<float, float>> pairs;
    pairs.reserve(samples.size());
    bool whole = true;
    for (const auto& sample : samples) {
        const auto watts = static_cast<float>(sample->power());
        pairs.emplace_back(sampleTime(*sample), watts);
        whole = whole && wholeWatts(watts);
    }
    if (!std::is_sorted(pairs.begin(), pairs.end())) {
        sortByTimeThenWatts(pairs);
    }
    const auto count = pairs.size();
    float sumOfFourthPowers = 0;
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

float normalizedPower(const Samples& samples)
{
    if (samples.size() <= 30) {
        return 0;
    }
    const std::size_t windows = samples.size() - 30;
    if (windows < exactWindowLimit) {
        if (const auto power = normalizedPowerOfExactSums(samples, windows)) {
            return *power;
        }
    }
    return normalizedPowerInTimeOrder(samples, windows);
}

} // namespace

float intensityFactor(const std::vector<std::shared_ptr<VexloContainer::Sample>>& samples, float ftp)
{
    if (ftp == 0.0f) {
        return 0;
    }
    const float factor = normalizedPower(samples) / ftp;
    return std::round(factor * 100.0f) / 100.0f;
}

} // namespace VexloUseCases::HelperIntensityFactor
