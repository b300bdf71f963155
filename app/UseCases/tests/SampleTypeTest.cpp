/*
 * Pins down SampleType's conversion of a millisecond count to seconds. One test compares fixed
 * inputs with written-out results, including the point where single precision starts to round; the
 * other demands exact equality with timeMeasurement converted through the Foundation units,
 * negative and extreme counts included, so the two routes cannot drift apart.
 */
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "UseCases/SampleType.h"

namespace VexloUseCases {
namespace {

TEST(SampleTypeTest, ASamplesTimeKeepsItsFractionOfASecondThroughTheSinglePrecisionStep)
{
    struct Case {
        std::int64_t milliseconds;
        double seconds;
    };
    const Case cases[] = {
        {1500, 1.5},  // not cut to whole seconds
        {999, 0.999}, // nor to 0
        {1000, 1.0},
        {0, 0.0},
        {16'777'216, 16'777.216}, // the last time a float holds exactly
        {16'777'217, 16'777.216}, // beyond it the single-precision step rounds
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(SampleType::timeSeconds(c.milliseconds), c.seconds) << c.milliseconds;
    }
    EXPECT_DOUBLE_EQ(SampleType::timeMeasurement(1500).value, 1500.0) << "the measurement itself is in milliseconds";
}

TEST(SampleTypeTest, SecondsAreTheMeasurementConvertedToSeconds)
{
    for (const std::int64_t milliseconds :
         {std::int64_t{0}, std::int64_t{1}, std::int64_t{-1}, std::int64_t{999}, std::int64_t{1500},
          std::int64_t{-1500}, std::int64_t{86'399'999}, std::int64_t{16'777'217}, std::int64_t{123'456'789},
          std::int64_t{1} << 40, std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()}) {
        EXPECT_EQ(SampleType::timeSeconds(milliseconds),
                  SampleType::timeMeasurement(milliseconds).converted(Foundation::Units::seconds()).value)
            << milliseconds;
    }
    // 997 shares no factor with 1000, so the steps run through all the millisecond remainders, and
    // the range crosses 16'777'216, where float rounding begins. ASSERT stops at the first
    // mismatch instead of reporting thousands.
    for (std::int64_t milliseconds = -5000; milliseconds < 30'000'000; milliseconds += 997) {
        ASSERT_EQ(SampleType::timeSeconds(milliseconds),
                  SampleType::timeMeasurement(milliseconds).converted(Foundation::Units::seconds()).value)
            << milliseconds;
    }
}

} // namespace
} // namespace VexloUseCases
