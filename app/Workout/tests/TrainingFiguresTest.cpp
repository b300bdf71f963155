#include <memory>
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
