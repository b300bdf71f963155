#include <numbers>

#include "ProfileFixture.h"
#include "profiles/Powermeter.h"

namespace VXCommDeviceFramework::test {
namespace {

using Values = std::vector<std::pair<int, float>>;

/// What one wheel revolution per second is on the road with the default wheel (0.7 m): the value
/// stream turns the profile's revolutions per second into m/s with it.
constexpr float kDefaultWheelMetres = 0.7F * std::numbers::pi_v<float>;

class PowermeterTest : public ProfileFixture {
public:
    void expectValues(const Values& expected, const char* what = "")
    {
        const auto actual = takeValues();
        forgetAverages();
        ASSERT_EQ(actual.size(), expected.size()) << what;
        for (std::size_t i = 0; i < actual.size(); ++i) {
            EXPECT_EQ(actual[i].first, expected[i].first) << what << " " << i;
            EXPECT_NEAR(actual[i].second, expected[i].second, 0.01) << what << " " << i;
        }
    }
    static ANTMsg page(std::initializer_list<std::uint8_t> bytes) { return ant(0x0B, bytes); }
    /// Crank torque frequency page: event count, slope, time stamp and ticks big-endian.
    static ANTMsg ctf(int count, int slope, int time, int ticks)
    {
        auto hi = [](int v) { return static_cast<std::uint8_t>((v >> 8) & 0xFF); };
        auto lo = [](int v) { return static_cast<std::uint8_t>(v & 0xFF); };
        return page({0x20, lo(count), hi(slope), lo(slope), hi(time), lo(time), hi(ticks), lo(ticks)});
    }
};

TEST_F(PowermeterTest, PowerOnlyPagesReportOncePerEvent)
{
    Powermeter profile(facade());
    profile.incomingAntMsg(page({0x10, 5, 0xFF, 90, 0, 0, 200, 0}));
    expectValues({{SENSOR_POWER, 200}, {SENSOR_CADENCE, 90}});
    profile.incomingAntMsg(page({0x10, 5, 0xFF, 90, 0, 0, 250, 0}));
    expectValues({});
    profile.incomingAntMsg(page({0x10, 6, 0xFF, 0xFF, 0, 0, 250, 0}));
    expectValues({{SENSOR_POWER, 250}}); // cadence 0xFF is not available
}

TEST_F(PowermeterTest, CrankTorquePages)
{
    Powermeter profile(facade());
    // count 10, period 1000, torque 5000, then count 11, period 3048, torque 5640: 20 Nm at 2 pi rad/s.
    profile.incomingAntMsg(page({0x12, 10, 0, 80, 0xE8, 0x03, 0x88, 0x13}));
    expectValues({});
    profile.incomingAntMsg(page({0x12, 11, 0, 80, 0xE8, 0x0B, 0x08, 0x16}));
    expectValues({{SENSOR_POWER, 125.66F}, {SENSOR_CADENCE, 80}});
}

TEST_F(PowermeterTest, CrankTorqueFrequencyPages)
{
    struct Case {
        const char* what;
        int offset;
        int secondTime;
        int slope;
        Values expected;
    };
    const Case cases[] = {
        {"known offset", 500, 2000, 250, {{SENSOR_POWER, 125.66F}, {SENSOR_CADENCE, 60}}},
        {"unknown offset", -1, 2000, 250, {{SENSOR_POWER, 0}, {SENSOR_CADENCE, 60}}},
        // No time between two events, or no slope: nothing rather than a division by zero.
        {"unchanged time stamp", 500, 0, 250, {}},
        {"zero slope", 500, 2000, 0, {}},
    };
    for (const auto& c : cases) {
        Powermeter profile(facade());
        profile.setTorqueCalibrationOffset(c.offset);
        profile.incomingAntMsg(ctf(1, c.slope, 0, 0));
        profile.incomingAntMsg(ctf(2, c.slope, c.secondTime, 1000));
        expectValues(c.expected, c.what);
    }
}

TEST_F(PowermeterTest, TwelveRepeatedFrequencyPagesMeanStopped)
{
    Powermeter profile(facade());
    profile.setTorqueCalibrationOffset(500);
    profile.incomingAntMsg(ctf(1, 250, 0, 0));
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 11; ++i) {
            profile.incomingAntMsg(ctf(1, 250, 0, 0));
        }
        expectValues({});
        profile.incomingAntMsg(ctf(1, 250, 0, 0));
        expectValues({{SENSOR_POWER, 0}, {SENSOR_CADENCE, 0}});
    }
}

TEST_F(PowermeterTest, CalibrationPageSetsTheZeroOffset)
{
    Powermeter profile(facade());
    profile.incomingAntMsg(page({0x01, 0x10, 0x01, 0, 0, 0, 0x01, 0xF4}));
    profile.incomingAntMsg(ctf(1, 250, 0, 0));
    profile.incomingAntMsg(ctf(2, 250, 2000, 1000));
    expectValues({{SENSOR_POWER, 125.66F}, {SENSOR_CADENCE, 60}});
}

TEST_F(PowermeterTest, BluetoothMeasurementWithWheelAndCrankData)
{
    Powermeter profile(facade());
    // flags 0x0030: wheel data at 4, crank data at 10.
    profile.incomingBtleMsg(
        btle(CHAR_CYCLING_POWER_MEASUREMENT, {0x30, 0x00, 0xC8, 0x00, 10, 0, 0, 0, 0x00, 0x04, 5, 0, 0x00, 0x04}));
    expectValues({{SENSOR_POWER, 200}});
    profile.incomingBtleMsg(
        btle(CHAR_CYCLING_POWER_MEASUREMENT, {0x30, 0x00, 0xC8, 0x00, 12, 0, 0, 0, 0x00, 0x08, 6, 0, 0x00, 0x08}));
    // Two revolutions in 1024/2048 s are 4 per second, 8.80 m/s on the default wheel; one crank
    // turn in 1024/1024 s is 60 rpm.
    expectValues({{SENSOR_POWER, 200}, {SENSOR_SPEED, 4.0F * kDefaultWheelMetres}, {SENSOR_CADENCE, 60}});
}

TEST_F(PowermeterTest, BluetoothMeasurementLayouts)
{
    struct Case {
        const char* what;
        std::initializer_list<std::uint8_t> bytes;
        Values expected;
    };
    const Case cases[] = {
        {"power is signed", {0x00, 0x00, 0xF6, 0xFF}, {{SENSOR_POWER, -10}}},
        {"balance byte moves the wheel data to 5",
         {0x11, 0x00, 0x64, 0x00, 50, 10, 0, 0, 0, 0x00, 0x04},
         {{SENSOR_POWER, 100}}},
        {"cut short", {0x00, 0x00, 0xF6}, {}},
    };
    Powermeter profile(facade());
    for (const auto& c : cases) {
        profile.incomingBtleMsg(btle(CHAR_CYCLING_POWER_MEASUREMENT, c.bytes));
        expectValues(c.expected, c.what);
    }
    profile.incomingBtleMsg(
        btle(CHAR_CYCLING_POWER_MEASUREMENT, {0x11, 0x00, 0x64, 0x00, 50, 12, 0, 0, 0, 0x00, 0x08}));
    expectValues({{SENSOR_POWER, 100}, {SENSOR_SPEED, 4.0F * kDefaultWheelMetres}}, "second wheel sample at offset 5");
}

TEST_F(PowermeterTest, BluetoothWheelCountGoingBackStartsOver)
{
    Powermeter profile(facade());
    profile.incomingBtleMsg(btle(CHAR_CYCLING_POWER_MEASUREMENT, {0x10, 0x00, 0xC8, 0x00, 100, 0, 0, 0, 0x00, 0x04}));
    expectValues({{SENSOR_POWER, 200}});
    // The count fell from 100 to 50 (a restarted sensor): no negative speed, 50 is the new base.
    profile.incomingBtleMsg(btle(CHAR_CYCLING_POWER_MEASUREMENT, {0x10, 0x00, 0xC8, 0x00, 50, 0, 0, 0, 0x00, 0x08}));
    expectValues({{SENSOR_POWER, 200}}, "count went back");
    profile.incomingBtleMsg(btle(CHAR_CYCLING_POWER_MEASUREMENT, {0x10, 0x00, 0xC8, 0x00, 54, 0, 0, 0, 0x00, 0x0C}));
    // Four revolutions in 1024/2048 s: 8 per second.
    expectValues({{SENSOR_POWER, 200}, {SENSOR_SPEED, 8.0F * kDefaultWheelMetres}}, "after the new base");
}

// Wheel data of a Cycling Power Measurement: Cumulative Wheel Revolutions (uint32) and Last Wheel
// Event Time (uint16, 1/2048 s). Its revolutions per second are a wheel rate, which the value
// stream turns into m/s with the rider's wheel, except on a wheel-on trainer, which reports its
// own speed that way.
struct WheelCase {
    const char* name;
    DeviceCategory category;
    int manufacturer;
    int model;
    float metresPerRevolution; // what the client gets for one revolution per second
};

void PrintTo(const WheelCase& c, std::ostream* out)
{
    *out << c.name;
}

class PowermeterWheelTest : public PowermeterTest, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(PowermeterWheelTest, WheelRevolutionsAreAWheelRateUnlessTheDeviceIsAWheelOnTrainer)
{
    const auto& c = GetParam();
    device->updateCategory(c.category);
    device->updateManufacturer(c.manufacturer, c.model);
    Powermeter profile(facade());
    const auto measurement = [&profile](std::uint32_t revolutions, std::uint16_t time) {
        profile.incomingBtleMsg(
            btle(CHAR_CYCLING_POWER_MEASUREMENT,
                 {0x10, 0x00, 0xC8, 0x00, static_cast<std::uint8_t>(revolutions),
                  static_cast<std::uint8_t>(revolutions >> 8), static_cast<std::uint8_t>(revolutions >> 16),
                  static_cast<std::uint8_t>(revolutions >> 24), static_cast<std::uint8_t>(time),
                  static_cast<std::uint8_t>(time >> 8)}));
    };
    measurement(10, 1024);
    expectValues({{SENSOR_POWER, 200}}, "first sample");
    // 2 revolutions in 1024/2048 s = 0.5 s: 4 per second (8.80 m/s with the 0.7 m wheel).
    measurement(12, 2048);
    expectValues({{SENSOR_POWER, 200}, {SENSOR_SPEED, 4.0F * c.metresPerRevolution}}, "2 revolutions in 0.5 s");
    // Both counters roll over: 0xFFFFFFFF to 1 is 2 revolutions, 0xFE00 to 0x0200 is 1024 units.
    measurement(0xFFFFFFFFU, 0xFE00);
    forgetAverages();
    measurement(1, 0x0200);
    expectValues({{SENSOR_POWER, 200}, {SENSOR_SPEED, 4.0F * c.metresPerRevolution}}, "across both rollovers");
}

INSTANTIATE_TEST_SUITE_P(Devices, PowermeterWheelTest,
                         ::testing::Values(WheelCase{"PowerMeter", CATEGORY_POWERMETER, 0, 0, kDefaultWheelMetres},
                                           // Tacx Blue Twist: a wheel-on trainer without a wheel distance of its own.
                                           WheelCase{"WheelOnTrainer", CATEGORY_TRAINER, 89, 30, 1.0F},
                                           // Tacx Neo 2T: direct drive.
                                           WheelCase{"DirectDriveTrainer", CATEGORY_TRAINER, 89, 2875,
                                                     kDefaultWheelMetres}),
                         [](const ::testing::TestParamInfo<WheelCase>& info) { return info.param.name; });

TEST_F(PowermeterTest, FeatureAnnouncesSensors)
{
    Powermeter profile(facade());
    profile.incomingBtleMsg(btle(CHAR_CYCLING_POWER_FEATURE, {0x0C, 0, 0, 0}));
    expectValues({{SENSOR_SPEED, 0}, {SENSOR_CADENCE, 0}});
}

} // namespace
} // namespace VXCommDeviceFramework::test
