// Byte-exact measurement payloads of the virtual peripherals, without noise.

#include <chrono>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "HeartRateStrap.h"
#include "PowerMeter.h"
#include "SpeedCadenceSensor.h"

namespace VXCommDeviceFramework {
namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

// The counters below start at zero at this time, although it is an hour into the clock:
// revolutions count from the first payload, not from the clock's origin.
const Clock::time_point kStart{std::chrono::hours{1}};
const VirtualPeripheral::Information kInfo{"Maker", "Model", "Serial", "1.2.3"};

std::string uuid(std::uint16_t assigned)
{
    return VirtualPeripheral::uuid16(assigned);
}

TEST(GattPayloadTest, HeartRateIsFlagsBpmAndRrInterval)
{
    // The RR interval follows from the rate: 60 / 140 * 1024 is 438.9, rounded to 439 or 0x01B7,
    // and 60 / 300 * 1024 is 204.8, rounded to 0x00CD. Bit 0 of the flags marks a 16-bit rate and
    // bit 4 an RR interval, which is why 0x16 becomes 0x17 when wide and 0x06 at zero, where the
    // division has no result.
    struct Case {
        double bpm;
        bool wide;
        Bytes expected;
    };
    const std::vector<Case> cases{
        {140, false, {0x16, 0x8c, 0xb7, 0x01}},       // uint8 bpm, RR 439/1024 s
        {300, false, {0x17, 0x2c, 0x01, 0xcd, 0x00}}, // over 255: uint16
        {140, true, {0x17, 0x8c, 0x00, 0xb7, 0x01}},  // uint16 on request
        {0, false, {0x06, 0x00}},                     // no beat: no RR interval
    };
    for (const Case& c : cases) {
        HeartRateStrap strap({"id", "HR", -50, {}, {}}, kInfo, ValueProfile::steady(c.bpm));
        strap.setWideFormat(c.wide);
        EXPECT_EQ(strap.notification(uuid(0x180d), uuid(0x2a37), kStart), c.expected) << c.bpm;
    }
}

TEST(GattPayloadTest, SpeedCadenceCountsRevolutionsWithEventTimesIn1024ths)
{
    // 8.3 m/s on a 2.096 m wheel is 3.96 turns a second, and 90 rpm is 1.5. The payload carries
    // the last whole turn and its moment, not the moment of the notification: 3 / 3.96 * 1024 is
    // 776, or 0x0308.
    SpeedCadenceSensor sensor({"id", "CSC", -50, {}, {}}, kInfo, ValueProfile::steady(8.3), ValueProfile::steady(90));
    EXPECT_EQ(sensor.notification(uuid(0x1816), uuid(0x2a5b), kStart), (Bytes{0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // After 1 s: 3.96 wheel turns of 2.096 m, the third at 776/1024 s; 1.5 crank turns, the
    // first at 683/1024 s.
    EXPECT_EQ(sensor.notification(uuid(0x1816), uuid(0x2a5b), kStart + 1s),
              (Bytes{0x03, 0x03, 0, 0, 0, 0x08, 0x03, 0x01, 0x00, 0xab, 0x02}));
    // Both feature bits are set, wheel and crank, matching the flags byte 0x03 of the measurement.
    EXPECT_EQ(sensor.read(uuid(0x1816), uuid(0x2a5c), kStart), (Bytes{0x03, 0x00}));
}

TEST(GattPayloadTest, PowerIsSignedWithOptionalCrankData)
{
    PowerMeter meter({"id", "PM", -50, {}, {}}, kInfo, ValueProfile::steady(200), ValueProfile::steady(90));
    EXPECT_EQ(meter.notification(uuid(0x1818), uuid(0x2a63), kStart), (Bytes{0x20, 0x00, 0xc8, 0x00, 0, 0, 0, 0}));
    // Only the crank fields move with time: one whole turn, completed at 2/3 s, which is 683 or
    // 0x02AB.
    EXPECT_EQ(meter.notification(uuid(0x1818), uuid(0x2a63), kStart + 1s),
              (Bytes{0x20, 0x00, 0xc8, 0x00, 0x01, 0x00, 0xab, 0x02}));

    // Without crank data the flag 0x20 and the last four bytes are gone. -5 W is 0xFFFB in two's
    // complement.
    PowerMeter backwards({"id", "PM", -50, {}, {}}, kInfo, ValueProfile::steady(-5), ValueProfile::steady(0), false);
    EXPECT_EQ(backwards.notification(uuid(0x1818), uuid(0x2a63), kStart), (Bytes{0x00, 0x00, 0xfb, 0xff}));
}

TEST(GattPayloadTest, ScriptedProfileStepsAndNoiseStaysBounded)
{
    // Two profiles with equal arguments are sampled at the same times and must agree exactly, so
    // the noise is repeatable. The step belongs to its own second: 9 s still gives about 100, 10 s
    // already 150.
    auto profile = ValueProfile::scripted({{0s, 100}, {10s, 150}}, 5, 7);
    auto again = ValueProfile::scripted({{0s, 100}, {10s, 150}}, 5, 7);
    for (int second = 0; second < 20; ++second) {
        const auto at = std::chrono::seconds{second};
        const double value = profile.sample(at);
        EXPECT_NEAR(value, second < 10 ? 100 : 150, 5.0) << second;
        EXPECT_EQ(value, again.sample(at)) << "same seed, same values";
    }
}

TEST(GattPayloadTest, DeviceInformationAndBatteryAreReadable)
{
    PowerMeter meter({"id", "PM", -50, {}, {}}, kInfo, ValueProfile::steady(200), ValueProfile::steady(90));
    EXPECT_EQ(meter.read(uuid(0x180a), uuid(0x2a29), kStart), (Bytes{'M', 'a', 'k', 'e', 'r'}));
    EXPECT_EQ(meter.read(uuid(0x180a), uuid(0x2a26), kStart), (Bytes{'1', '.', '2', '.', '3'}));
    // Set after construction, so the read has to give the current level and not one fixed when the
    // service was built.
    meter.setBatteryLevel(42);
    EXPECT_EQ(meter.read(uuid(0x180f), uuid(0x2a19), kStart), (Bytes{42}));
    const auto battery = meter.characteristic(uuid(0x180f), uuid(0x2a19));
    ASSERT_TRUE(battery.has_value());
    // Compared exactly: the level can be read and subscribed to, and a further property such as
    // write would fail here.
    EXPECT_EQ(battery->properties, GATT_READ | GATT_NOTIFY);
}

} // namespace
} // namespace VXCommDeviceFramework
