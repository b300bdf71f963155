/*
 * Feeds raw ANT pages and Bluetooth measurements to the combined, speed and cadence profiles and
 * compares the values that reach the client. A rate comes from the difference between two samples,
 * so a test first sends one sample as a base and then a second with known steps in count and time.
 * Event times count in 1/1024 s, and takeValues() empties the record, which separates one step of
 * a test from the next.
 */
#include <numbers>

#include "ProfileFixture.h"
#include "profiles/Cadence.h"
#include "profiles/Speed.h"
#include "profiles/SpeedCadence.h"

namespace VXCommDeviceFramework::test {
namespace {

using Values = std::vector<std::pair<int, float>>;

class SpeedCadenceTest : public ProfileFixture {
public:
    /// What a wheel rate (rev/s) becomes at the client: speed with the configured wheel.
    float wheelSpeed(float rate) const
    {
        // The wheel is read from the configuration, so the expectation follows the fixture's
        // setting: at 0.7 m, 1 rev/s becomes about 2.199 m/s.
        return static_cast<float>(static_cast<double>(rate) *
                                  static_cast<double>(config.getConfigValue(CONFIG_WHEEL_DIAMETER)) * std::numbers::pi);
    }
    // Packs the page as four 16-bit little-endian fields, crank time and count before wheel time
    // and count. Larger arguments are cut to their low 16 bits, as a rolling counter would be.
    static ANTMsg combined(int crankTime, int crankRevs, int wheelTime, int wheelRevs)
    {
        auto lo = [](int v) { return static_cast<std::uint8_t>(v & 0xFF); };
        auto hi = [](int v) { return static_cast<std::uint8_t>((v >> 8) & 0xFF); };
        return ant(0x79, {lo(crankTime), hi(crankTime), lo(crankRevs), hi(crankRevs), lo(wheelTime), hi(wheelTime),
                          lo(wheelRevs), hi(wheelRevs)});
    }
};

void expectValues(const Values& actual, const Values& expected)
{
    // The size check must be fatal: without it, a missing value would make the loop index past the
    // end of the expected list.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].first, expected[i].first) << i;
        EXPECT_NEAR(actual[i].second, expected[i].second, 1e-3) << i;
    }
}

TEST_F(SpeedCadenceTest, AntCombinedPagesAcrossCounterWraps)
{
    SpeedCadence profile(facade());
    // Crank: one turn in 1024 ticks, or 1 s, is 60 rpm. Wheel: the count goes from 65535 over the
    // wrap to 1, which is 2 revolutions, and the time from 0xFC00 to 0x0400, which is 2048 ticks
    // or 2 s. That makes 1 rev/s.
    profile.incomingAntMsg(combined(1024, 10, 0xFC00, 65535));
    EXPECT_TRUE(takeValues().empty()); // the first page only records
    profile.incomingAntMsg(combined(2048, 11, 0x0400, 1));
    expectValues(takeValues(), {{SENSOR_CADENCE, 60.0F}, {SENSOR_SPEED, wheelSpeed(1.0F)}});
}

TEST_F(SpeedCadenceTest, AntCombinedStopsAfterThreeSecondsOfRepeats)
{
    SpeedCadence profile(facade());
    profile.incomingAntMsg(combined(1024, 10, 1024, 10));
    // This second page produces moving values, which are dropped below so that the zeros later can
    // be told apart from them.
    profile.incomingAntMsg(combined(2048, 11, 2048, 11));
    takeValues();
    profile.incomingAntMsg(combined(2048, 11, 2048, 11));
    EXPECT_TRUE(takeValues().empty()); // repeated, but not yet 3 s
    // The two repeated pages are identical, so it is the elapsed time and not the number of
    // repeats that turns the second one into a stop.
    clock->advance(std::chrono::milliseconds{3100});
    profile.incomingAntMsg(combined(2048, 11, 2048, 11));
    expectValues(takeValues(), {{SENSOR_CADENCE, 0.0F}, {SENSOR_SPEED, 0.0F}});
}

TEST_F(SpeedCadenceTest, AntFromAnotherDeviceTypeIsIgnored)
{
    SpeedCadence profile(facade());
    // Read with the combined layout, these pages would give one wheel revolution in 1 s. An empty
    // result therefore shows that type 0x7B was turned away.
    profile.incomingAntMsg(ant(0x7B, {0, 0, 0, 0, 0, 4, 1, 0}));
    profile.incomingAntMsg(ant(0x7B, {0, 0, 0, 0, 0, 8, 2, 0}));
    EXPECT_TRUE(takeValues().empty());
}

TEST_F(SpeedCadenceTest, BluetoothCategoryIsDecidedOnce)
{
    SpeedCadence profile(facade());
    profile.incomingBtleMsg(btle(CHAR_CSC_MEASUREMENT, {0x02, 10, 0, 0x00, 0x04}));
    EXPECT_EQ(facade()->deviceCategory(), CATEGORY_CADENCE);
    // Flags 0x03 carry wheel data as well, yet the category fixed by the crank-only first message
    // stays. The crank part still counts: 10 to 11 in 1024 ticks is 60 rpm. This is the first
    // wheel sample, so it could give no speed anyway.
    profile.incomingBtleMsg(btle(CHAR_CSC_MEASUREMENT, {0x03, 100, 0, 0, 0, 0x00, 0x08, 11, 0, 0x00, 0x08}));
    EXPECT_EQ(facade()->deviceCategory(), CATEGORY_CADENCE);
    expectValues(takeValues(), {{SENSOR_CADENCE, 60.0F}});
}

TEST_F(SpeedCadenceTest, BluetoothWheelRateOrTrainerSpeed)
{
    struct Case {
        bool trainer;
        Values expected;
    };
    // Three revolutions in 2048 ticks, or 2 s, are 1.5 per second, which a trainer reports as its
    // speed unchanged. The trainer row has to come last, because both rows share one device and
    // nothing resets its category.
    const Case cases[] = {{false, {{SENSOR_SPEED, wheelSpeed(1.5F)}}}, {true, {{SENSOR_SPEED, 1.5F}}}};
    for (const auto& c : cases) {
        if (c.trainer) {
            facade()->updateCategory(CATEGORY_TRAINER);
        }
        SpeedCadence profile(facade());
        profile.incomingBtleMsg(btle(CHAR_CSC_MEASUREMENT, {0x01, 100, 0, 0, 0, 0x00, 0x04}));
        profile.incomingBtleMsg(btle(CHAR_CSC_MEASUREMENT, {0x01, 103, 0, 0, 0, 0x00, 0x0C}));
        expectValues(takeValues(), c.expected);
    }
}

TEST_F(SpeedCadenceTest, BluetoothWheelCountGoingBackStartsOver)
{
    SpeedCadence profile(facade());
    profile.incomingBtleMsg(btle(CHAR_CSC_MEASUREMENT, {0x01, 100, 0, 0, 0, 0x00, 0x04}));
    // The sensor restarted: its count fell from 100 to 50. No negative speed; 50 is the new base.
    profile.incomingBtleMsg(btle(CHAR_CSC_MEASUREMENT, {0x01, 50, 0, 0, 0, 0x00, 0x08}));
    EXPECT_TRUE(takeValues().empty());
    // Counted from the new base: 50 to 53 in 2048 ticks, or 2 s, is 1.5 rev/s. Measured from 100,
    // the count would still be going backwards.
    profile.incomingBtleMsg(btle(CHAR_CSC_MEASUREMENT, {0x01, 53, 0, 0, 0, 0x00, 0x10}));
    expectValues(takeValues(), {{SENSOR_SPEED, wheelSpeed(1.5F)}});
    // Across the 32-bit end the count still moves forward: 2 revolutions in 1 s.
    profile.incomingBtleMsg(btle(CHAR_CSC_MEASUREMENT, {0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x14}));
    // Drops whatever the artificial jump from 53 to 0xFFFFFFFF produced; that message just places
    // the count at the 32-bit end.
    takeValues();
    profile.incomingBtleMsg(btle(CHAR_CSC_MEASUREMENT, {0x01, 1, 0, 0, 0, 0x00, 0x18}));
    expectValues(takeValues(), {{SENSOR_SPEED, wheelSpeed(2.0F)}});
}

TEST_F(SpeedCadenceTest, BluetoothShortMeasurementIsDropped)
{
    SpeedCadence profile(facade());
    // Flags 0x03 promise wheel and crank data, 11 bytes in total. The first message ends inside
    // the wheel time, the second right after it. The second would be a first usable wheel sample
    // and give no speed, so the untouched category below is what shows that it was dropped whole.
    profile.incomingBtleMsg(btle(CHAR_CSC_MEASUREMENT, {0x03, 100, 0, 0, 0, 0x00}));
    profile.incomingBtleMsg(btle(CHAR_CSC_MEASUREMENT, {0x03, 103, 0, 0, 0, 0x00, 0x0C}));
    EXPECT_TRUE(takeValues().empty());
    EXPECT_EQ(facade()->deviceCategory(), CATEGORY_NONE);
}

TEST_F(SpeedCadenceTest, SpeedSensorPages)
{
    Speed profile(facade());
    struct Case {
        std::initializer_list<std::uint8_t> page;
        Values expected;
    };
    // The rows build on one another. Had page 1 replaced the base, the third row would see 2
    // revolutions in 768 ticks instead of 4 in 1024. Page byte 0x80 is page 0 with its top bit
    // set. In the battery rows the upper half of byte 3 decides: 2 gives 75 and 0 gives no value.
    const Case cases[] = {
        {{0x00, 0, 0, 0, 0x00, 0x04, 0xFE, 0xFF}, {}},                                 // first sample: 65534 revs
        {{0x01, 0, 0, 0, 0x00, 0x05, 0x00, 0x00}, {}},                                 // page 1 computes nothing
        {{0x80, 0, 0, 0, 0x00, 0x08, 0x02, 0x00}, {{SENSOR_SPEED, wheelSpeed(4.0F)}}}, // 4 revs across the wrap in 1 s
        {{0x04, 0, 0, 0x23, 0, 0, 0, 0}, {{SENSOR_BATTERY, 75}}},
        {{0x04, 0, 0, 0x03, 0, 0, 0, 0}, {}},
    };
    for (const auto& c : cases) {
        profile.incomingAntMsg(ant(0x7B, c.page));
        expectValues(takeValues(), c.expected);
    }
}

TEST_F(SpeedCadenceTest, CadenceSensorComputesOnEveryPage)
{
    Cadence profile(facade());
    profile.incomingAntMsg(ant(0x7A, {0x00, 0, 0, 0, 0x00, 0x04, 10, 0}));
    // Page 4 still supplies a crank sample, unlike page 1 of the speed sensor above: 10 to 11 in
    // 1024 ticks is 60 rpm.
    profile.incomingAntMsg(ant(0x7A, {0x04, 0, 0x80, 0, 0x00, 0x08, 11, 0}));
    expectValues(takeValues(), {{SENSOR_CADENCE, 60.0F}});
}

} // namespace
} // namespace VXCommDeviceFramework::test
