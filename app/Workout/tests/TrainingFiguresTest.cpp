/*
 * Checks the intensity factor and the training stress score computed from a ride's samples, first
 * against a table of worked figures and then against slow reference versions kept here. The
 * references add every window from scratch, so they show what a faster calculation must return,
 * down to the last bit. The factor is computed first and passed into the stress score. Rides with
 * uneven watts come from generators with fixed seeds, so a failure repeats; an added or moved draw
 * changes all values drawn after it.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Analytics/TrainingStressScore.h"
#include "Foundation/Measurement.h"
#include "UseCases/HelperIntensityFactor.h"
#include "UseCases/SampleType.h"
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

// One sample a second, from `from` up to but not including `from + seconds`: 3600 samples from
// second 1 end at exactly 3600 s.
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
    // These 100 samples make 70 windows, starting at 0 to 69 s. The ten from 60 s on are empty, so
    // the factor is the fourth root of 60/70, or 0.96.
    for (std::int64_t second = 100; second < 140; ++second) {
        add(gap, second, 200);
    }
    struct Row {
        const char* name;
        Samples samples;
        float ftp, intensityFactor, tss;
    };
    // One hour at 200 W with FTP 250 gives 200 / 250 = 0.8 and a stress of 0.8² × 100 = 64. With
    // 31 samples from second 0 the latest time is 30 s, so the stress is 30 × 100 / 3600 = 0.83.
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
        // The stress is worked out from the factor already rounded to hundredths. In the gap row
        // that is 139 × 0.96² × 100 / 3600 = 3.56.
        EXPECT_FLOAT_EQ(VexloAnalytics::trainingStressScore(row.samples, factor), row.tss);
    }
}

/// The intensity factor as the rule states it: every 30 s window's samples added afresh, in
/// time order, in single precision; times as the use cases read them (the measurement in seconds).
float referenceIntensityFactor(const Samples& samples, float ftp)
{
    std::vector<std::pair<float, float>> pairs;
    for (const auto& sample : samples) {
        const auto time = VexloUseCases::SampleType::timeMeasurement(sample->timeMiliseconds())
                              .converted(Foundation::Units::seconds())
                              .value;
        pairs.emplace_back(static_cast<float>(time), static_cast<float>(sample->power()));
    }
    // Without this guard 30 samples would divide by zero windows, and fewer would wrap the
    // unsigned subtraction below.
    if (ftp == 0.0f || pairs.size() <= 30) {
        return 0;
    }
    // Sorts by time and then by watts. The search below needs the time order, and the watts order
    // fixes how samples of equal time are added, which matters once the sum is rounded.
    std::sort(pairs.begin(), pairs.end());
    // The number of windows follows from the number of samples, not from the ride's length, so a
    // ride with gaps may end after its last window.
    const std::size_t windows = pairs.size() - 30;
    float sumOfFourthPowers = 0;
    for (std::size_t start = 0; start < windows; ++start) {
        const auto from = static_cast<float>(start);
        float sum = 0;
        std::size_t held = 0;
        // A window includes both ends, from `start` to `start + 30`, so at one sample a second it
        // holds 31 samples.
        for (auto it = std::ranges::partition_point(pairs, [&](const auto& pair) { return pair.first < from; });
             it != pairs.end() && it->first <= from + 30.0f; ++it) {
            sum += it->second;
            ++held;
        }
        // An empty window adds 0 instead of the NaN of 0 / 0, but still counts in the divisor
        // below and so lowers the mean.
        sumOfFourthPowers += std::pow(held == 0 ? 0.0f : sum / static_cast<float>(held), 4.0f);
    }
    // The fourth root of the mean fourth power, divided by the FTP and rounded to hundredths.
    return std::round(std::pow(sumOfFourthPowers / static_cast<float>(windows), 0.25f) / ftp * 100.0f) / 100.0f;
}

/// The training stress as the rule states it, from the latest sample.
float referenceStressScore(const Samples& samples, float factor)
{
    // The maximum of an empty range is undefined, so no samples has to be handled first.
    if (samples.empty()) {
        return 0.0F;
    }
    // Searched by time because the samples may be shuffled, and then the last element need not be
    // the latest.
    const auto latest = std::ranges::max(samples, {}, [](const auto& sample) { return sample->timeMiliseconds(); });
    // Divided in double and narrowed once; above 2^24 a float can no longer hold every whole
    // millisecond.
    const auto seconds = static_cast<float>(static_cast<double>(latest->timeMiliseconds()) / 1000.0);
    return std::round(seconds * std::pow(factor, 2.0F) * 100.0F / 3600.0F * 100.0F) / 100.0F;
}

TEST(TrainingFiguresTest, RunningWindowSumsGiveTheFactorOfWindowsAddedAfresh)
{
    // A fixed pseudo-random ride: uneven watts, a repeated second, a gap, and its samples shuffled.
    std::uint32_t state = 12345;
    // The unsigned state wraps at 2^32 by definition, so the sequence is the same on every
    // platform. The shift drops the low bits, which repeat with short periods in this kind of
    // generator.
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    Samples uneven;
    for (std::int64_t second = 0; second < 900; ++second) {
        // Leaves out seconds 400 to 459, so the 30 windows starting at 400 to 429 s are empty.
        if (second >= 400 && second < 460) {
            continue;
        }
        add(uneven, second, static_cast<std::int64_t>(next() % 1500));
        if (second % 97 == 0) {
            add(uneven, second, static_cast<std::int64_t>(next() % 1500));
        }
    }
    Samples shuffled = uneven;
    // A Fisher-Yates shuffle: each step swaps the last open place with one at or before it.
    for (std::size_t i = shuffled.size() - 1; i > 0; --i) {
        std::swap(shuffled[i], shuffled[next() % (i + 1)]);
    }
    // Watts so large that a window's sum is no longer exact in single precision.
    Samples huge = steady(200, 900'000);
    // A full window of 900 000 W adds up to 27.9 million, past 2^24 = 16 777 216, where floats are
    // 2 apart. The 3 W sample is then subject to rounding, and it also stands out of time order at
    // the end.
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

// Takes milliseconds, for rides whose samples do not fall on whole seconds.
void addAt(Samples& samples, std::int64_t milliseconds, std::int64_t watts)
{
    auto sample = VexloContainer::Sample::create();
    sample->setTimeMiliseconds(milliseconds);
    sample->setPower(watts);
    samples.push_back(sample);
}

// The figures, read in one pass whatever the samples' order, are the rule's, bit for bit, on
// rides of every shape and order.
TEST(TrainingFiguresTest, FiguresAreTheRulesOnRidesOfEveryShapeAndOrder)
{
    std::uint32_t state = 977;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    // Works on a copy of the list, so the ride passed in keeps its order; the samples themselves
    // are shared. Counting down to 1 also leaves an empty list alone.
    const auto shuffledCopy = [&](Samples samples) {
        for (std::size_t i = samples.size(); i > 1; --i) {
            std::swap(samples[i - 1], samples[next() % i]);
        }
        return samples;
    };
    Samples oneSample;
    addAt(oneSample, 1000, 250);
    // All 120 samples lie at 5 s, so only the six windows starting at 0 to 5 s hold any.
    Samples equalEverything;
    for (int i = 0; i < 120; ++i) {
        addAt(equalEverything, 5000, 200);
    }
    Samples equalTimesMixedWatts;
    // The integer division puts three samples on each second.
    for (int i = 0; i < 90; ++i) {
        addAt(equalTimesMixedWatts, 1000 * (i / 3), static_cast<std::int64_t>(next() % 400));
    }
    Samples fractionsAndNegatives;
    for (int i = 0; i < 400; ++i) {
        // Times run from -20 s to just under 480 s. Samples before 0 fall into no window, yet they
        // count towards the number of windows.
        addAt(fractionsAndNegatives, static_cast<std::int64_t>(next() % 500'000) - 20'000,
              static_cast<std::int64_t>(next() % 900) - 100);
    }
    Samples beyondSinglePrecision; // times past 2^24 ms, watts too large for exact window sums
    for (int i = 0; i < 200; ++i) {
        addAt(beyondSinglePrecision, 16'777'000 + static_cast<std::int64_t>(next() % 2000),
              static_cast<std::int64_t>(next() % 3'000'000));
    }
    Samples hugeWatts = steady(100, 20'000'000);
    add(hugeWatts, 40, 7);
    Samples inexactSums; // whole watts, but a window's sum passes 2^24
    for (std::int64_t second = 0; second < 150; ++second) {
        // A full window of 31 samples adds up to at least 18.6 million.
        add(inexactSums, second, 600'000 + static_cast<std::int64_t>(next() % 1000));
    }
    Samples equalTimesInexactSums; // the order of equal times decides how their watts add up
    for (int i = 0; i < 180; ++i) {
        addAt(equalTimesInexactSums, 1000 * (i / 4), 700'000 + static_cast<std::int64_t>(next() % 100'000) * 3);
    }
    Samples atTheExactLimit; // windows of two whose watts add up to 2^24 exactly, or just below
    // The pairs start at 0, 29 and 58 s. Their watts add up to 2^24, 2^24 - 1 and 2^24, because
    // only 29 is odd.
    for (std::int64_t second = 0; second < 80; second += 29) {
        add(atTheExactLimit, second, 1 << 23);
        add(atTheExactLimit, second + 1, (1 << 23) - (second % 2));
    }
    // Lifts the count from 6 to 46 samples, enough for 16 windows; with 30 or fewer the factor
    // would be 0. At 200 s and later they fall into none of those windows.
    for (int i = 0; i < 40; ++i) {
        add(atTheExactLimit, 200 + i, 3);
    }
    Samples sixHours;
    for (std::int64_t second = 1; second <= 21'600; ++second) {
        add(sixHours, second, 150 + (second * 37) % 200);
    }
    Samples tenHertz;
    // A full window holds 301 samples here. The 3000 samples cover 300 s but make 2970 windows, so
    // those starting from 300 s on are empty.
    for (std::int64_t tenth = 0; tenth < 3000; ++tenth) {
        addAt(tenHertz, tenth * 100, static_cast<std::int64_t>(next() % 600));
    }
    struct Ride {
        const char* name;
        Samples samples;
    };
    // The entries are built from top to bottom and each shuffle draws from the same generator, so
    // their order here decides the shuffled orders.
    const std::vector<Ride> rides = {
        {"no samples", {}},
        {"one sample", oneSample},
        {"30 samples", steady(30, 210)},
        {"31 samples", steady(31, 210)},
        {"equal times and watts", shuffledCopy(equalEverything)},
        {"equal times, mixed watts", shuffledCopy(equalTimesMixedWatts)},
        {"equal watts all along", steady(3600, 180)},
        {"fractions of seconds, negative times and watts", fractionsAndNegatives},
        {"beyond single precision", shuffledCopy(beyondSinglePrecision)},
        {"watts beyond exact sums, shuffled", shuffledCopy(hugeWatts)},
        {"window sums beyond exact, shuffled", shuffledCopy(inexactSums)},
        {"equal times, window sums beyond exact, shuffled", shuffledCopy(equalTimesInexactSums)},
        {"watts adding up to 2^24", shuffledCopy(atTheExactLimit)},
        {"six hours in order", sixHours},
        {"six hours shuffled", shuffledCopy(sixHours)},
        {"ten samples a second, shuffled", shuffledCopy(tenHertz)},
    };
    for (const auto& ride : rides) {
        // At FTP 250 the rounding to hundredths hides differences of up to about 2.5 W. FTP 1
        // keeps hundredths of a watt visible, and FTP 0 has to give 0.
        for (const float ftp : {250.0f, 0.0f, 1.0f}) {
            SCOPED_TRACE(std::string(ride.name) + ", FTP " + std::to_string(ftp));
            const float factor = VexloUseCases::HelperIntensityFactor::intensityFactor(ride.samples, ftp);
            EXPECT_EQ(factor, referenceIntensityFactor(ride.samples, ftp));
            // Both sides get the same factor, so a wrong factor does not also show up as a wrong
            // stress score.
            EXPECT_EQ(VexloAnalytics::trainingStressScore(ride.samples, factor),
                      referenceStressScore(ride.samples, factor));
        }
    }
}

TEST(TrainingFiguresTest, StressGrowsWithTheLatestTimeNotTheCount)
{
    Samples sparse;
    for (std::int64_t second = 2; second <= 1200; second += 2) {
        add(sparse, second, 200);
    }
    // The samples are 2 s apart, so a score taken from the count would use 600 s and give 4.17.
    ASSERT_EQ(sparse.size(), 600u);
    // 1200 s × 0.5² × 100 / 3600.
    EXPECT_FLOAT_EQ(VexloAnalytics::trainingStressScore(sparse, 0.5f), 8.33f);
}

} // namespace
} // namespace VexloWorkout
