/*
 * Feeds raw Bluetooth measurements and ANT pages to the heart rate profile and compares the sensor
 * values that come out. The table-driven tests keep one profile for all their rows, so each row
 * also relies on takeValues() returning only what that row produced.
 */
#include "ProfileFixture.h"
#include "profiles/HeartRate.h"

namespace VXCommDeviceFramework::test {
namespace {

using Values = std::vector<std::pair<int, float>>;

class HeartRateTest : public ProfileFixture {};

TEST_F(HeartRateTest, BluetoothMeasurementsInBothFormats)
{
    HeartRate profile(facade());
    struct Case {
        std::initializer_list<std::uint8_t> bytes;
        Values expected;
    };
    // Bit 0 of the first byte selects the format: clear means one byte of heart rate, set means
    // two bytes, low byte first. 0x2C, 0x01 is therefore 0x012C = 300, a value one byte could not
    // hold.
    const Case cases[] = {
        {{0x00, 0x48}, {{SENSOR_HR, 72}}},
        {{0x01, 0x48, 0x00}, {{SENSOR_HR, 72}}},
        {{0x01, 0x2C, 0x01}, {{SENSOR_HR, 300}}},
        {{0x01, 0x48}, {}}, // 16-bit format cut short: nothing is read past the end
        {{}, {}},
    };
    for (const auto& c : cases) {
        profile.incomingBtleMsg(btle(CHAR_HEART_RATE_MEASUREMENT, c.bytes));
        EXPECT_EQ(takeValues(), c.expected);
    }
}

TEST_F(HeartRateTest, AntPagesReportHeartRateFirst)
{
    HeartRate profile(facade());
    struct Case {
        std::initializer_list<std::uint8_t> page;
        Values expected;
    };
    // The heart rate is taken from the last byte whatever the page number, and comes before the
    // battery value where a page yields both.
    const Case cases[] = {
        {{0x00, 0, 0, 0, 0, 0, 0, 70}, {{SENSOR_HR, 70}}},
        {{0x84, 0, 0, 0, 0, 0, 0, 71}, {{SENSOR_HR, 71}}},          // page 4 with the toggle bit
        {{0x01, 0x10, 0x0E, 0x00, 0, 0, 0, 72}, {{SENSOR_HR, 72}}}, // operating time only logged
        {{0x07, 80, 0, 0, 0, 0, 0, 73}, {{SENSOR_HR, 73}, {SENSOR_BATTERY, 80}}},
        {{0x07, 0xFF, 0, 0, 0, 0, 0, 74}, {{SENSOR_HR, 74}}}, // battery not available
        {{0x05, 0, 0, 0, 0, 0, 0, 75}, {{SENSOR_HR, 75}}},    // unknown page still reports
    };
    for (const auto& c : cases) {
        profile.incomingAntMsg(ant(0x78, c.page));
        EXPECT_EQ(takeValues(), c.expected);
    }
}

TEST_F(HeartRateTest, ManufacturerPageIsLearned)
{
    HeartRate profile(facade());
    EXPECT_EQ(profile.manufacturer(), 0);
    // Byte 1 of page 2 carries the maker, which reads 0 until this page arrives.
    profile.incomingAntMsg(ant(0x78, {0x02, 0x01, 0, 0, 0, 0, 0, 60}));
    EXPECT_EQ(profile.manufacturer(), 1);
    EXPECT_EQ(profile.period(), 8070);
    EXPECT_EQ(profile.manufacturerPageId(), 2);
}

} // namespace
} // namespace VXCommDeviceFramework::test
