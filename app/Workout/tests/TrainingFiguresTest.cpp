#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Analytics/TrainingStressScore.h"
#include "UseCases/HelperIntensityFactor.h"
#include "VexloContainer/Sample.h"

namespace VexloWorkout {
namespace {

using Samples = std::vector<std::shared_ptr<VexloContainer::Sample>>;

void add(Samples& samples, std::int64_t second, std::int64_t watts)
{
    auto sample = VexloContainer::Sample::create();
    sample->setTimeMiliseconds(second * 1000);
    sample->setPower(watts);
    samples.push_back(sample);
}

Samples steady(std::int64_t seconds, std::int64_t watts, std::int64_t from = 0)
{
    Samples samples;
    for (std::int64_t second = from; second < from + seconds; ++second) {
        add(samples, second, watts);
    }
    return samples;
}

TEST(TrainingFiguresTest, IntensityFactorAndStressTable)
{
    Samples rising = steady(30, 100);
    for (std::int64_t second = 30; second < 60; ++second) {
        add(rising, second, 300);
    }
    // 60 s at 200 W, a 40 s gap, 40 s more: windows inside the gap count with mean 0.
    Samples gap = steady(60, 200);
    for (std::int64_t second = 100; second < 140; ++second) {
        add(gap, second, 200);
    }
    struct Row {
        const char* name;
        Samples samples;
        float ftp, intensityFactor, tss;
    };
    const std::vector<Row> rows = {
        {"one hour at 200 W from second 1, FTP 250", steady(3600, 200, 1), 250, 0.8f, 64},
        {"30 samples are too few", steady(30, 300), 250, 0, 0},
        {"31 samples make one window", steady(31, 250), 250, 1, 0.83f},
        {"FTP 0", steady(3600, 200), 0, 0, 0},
        {"100 W then 300 W", rising, 250, 0.88f, 1.27f},
        {"a gap lowers the normalized power", gap, 200, 0.96f, 3.56f},
        {"every sample beyond n - 1 s: every window is empty", steady(40, 300, 100), 250, 0, 0},
        {"no samples", {}, 250, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const float factor = VexloUseCases::HelperIntensityFactor::intensityFactor(row.samples, row.ftp);
        EXPECT_FLOAT_EQ(factor, row.intensityFactor);
        EXPECT_FLOAT_EQ(VexloAnalytics::trainingStressScore(row.samples, factor), row.tss);
    }
}

/// The intensity factor as the rule states it: every 30 s window's samples added afresh, in
/// time order, in single precision.
float referenceIntensityFactor(const Samples& samples, float ftp)
{
    std::vector<std::pair<float, float>> pairs;
    for (const auto& sample : samples) {
        pairs.emplace_back(static_cast<float>(sample->timeSeconds()), static_cast<float>(sample->power()));
    }
    if (ftp == 0.0f || pairs.size() <= 30) {
        return 0;
    }
    std::sort(pairs.begin(), pairs.end());
    const std::size_t windows = pairs.size() - 30;
    float sumOfFourthPowers = 0;
    for (std::size_t start = 0; start < windows; ++start) {
        const auto from = static_cast<float>(start);
        float sum = 0;
        std::size_t held = 0;
        for (const auto& [time, watts] : pairs) {
            if (time >= from && time <= from + 30.0f) {
                sum += watts;
                ++held;
            }
        }
        sumOfFourthPowers += std::pow(held == 0 ? 0.0f : sum / static_cast<float>(held), 4.0f);
    }
    return std::round(std::pow(sumOfFourthPowers / static_cast<float>(windows), 0.25f) / ftp * 100.0f) / 100.0f;
}

TEST(TrainingFiguresTest, RunningWindowSumsGiveTheFactorOfWindowsAddedAfresh)
{
    // A fixed pseudo-random ride: uneven watts, a repeated second, a gap, and its samples shuffled.
    std::uint32_t state = 12345;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    Samples uneven;
    for (std::int64_t second = 0; second < 900; ++second) {
        if (second >= 400 && second < 460) {
            continue;
        }
        add(uneven, second, static_cast<std::int64_t>(next() % 1500));
        if (second % 97 == 0) {
            add(uneven, second, static_cast<std::int64_t>(next() % 1500));
        }
    }
    Samples shuffled = uneven;
    for (std::size_t i = shuffled.size() - 1; i > 0; --i) {
        std::swap(shuffled[i], shuffled[next() % (i + 1)]);
    }
    // Watts so large that a window's sum is no longer exact in single precision.
    Samples huge = steady(200, 900'000);
    add(huge, 50, 3);
    struct Row {
        const char* name;
        const Samples& samples;
        float ftp;
    };
    for (const auto& row : {Row{"uneven with a gap and repeats", uneven, 250}, Row{"the same shuffled", shuffled, 250},
                            Row{"beyond exact sums", huge, 250'000}}) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(VexloUseCases::HelperIntensityFactor::intensityFactor(row.samples, row.ftp),
                  referenceIntensityFactor(row.samples, row.ftp));
    }
}

TEST(TrainingFiguresTest, StressGrowsWithTheLatestTimeNotTheCount)
{
    Samples sparse;
    for (std::int64_t second = 2; second <= 1200; second += 2) {
        add(sparse, second, 200);
    }
    ASSERT_EQ(sparse.size(), 600u);
    // 1200 s × 0.5² × 100 / 3600.
    EXPECT_FLOAT_EQ(VexloAnalytics::trainingStressScore(sparse, 0.5f), 8.33f);
}

} // namespace
} // namespace VexloWorkout
