// The simulated Tacx trainer at its GATT edge: FE-C pages in 13-byte ANT frames, both ways.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TacxTrainerPeripheral.h"

namespace VXCommDeviceFramework {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

const std::string kService = "{6e40fec1-b5a3-f393-e0a9-e50e24dcca9e}";
const std::string kNotification = "{6e40fec2-b5a3-f393-e0a9-e50e24dcca9e}";
const std::string kControlPoint = "{6e40fec3-b5a3-f393-e0a9-e50e24dcca9e}";

// Frames as a controller writes them: sync, length, acknowledged data, channel 0xFF, the page,
// exclusive-or of the twelve bytes before.
const Bytes kTargetPower250{0xA4, 0x09, 0x4F, 0xFF, 0x31, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xE8, 0x03, 0x38};
// Byte 11 is the level in half percents: 0x4B is 75, so 37.5 %.
const Bytes kResistance37_5{0xA4, 0x09, 0x4F, 0xFF, 0x30, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x4B, 0x66};
// Grade is little-endian in bytes 9 and 10, in hundredths of a percent offset by 20000: 0x4CC2 is
// 19650, giving -3.5 %. Byte 11 is rolling resistance in steps of 0.00005: 80 gives 0.004.
const Bytes kTrackMinus3_5{0xA4, 0x09, 0x4F, 0xFF, 0x33, 0xFF, 0xFF, 0xFF, 0xFF, 0xC2, 0x4C, 0x50, 0xF0};
// Wind speed carries an offset of 127, so 0x6D (109) means -18 km/h. The coefficient and the
// drafting factor are in hundredths: 51 and 60.
const Bytes kWind{0xA4, 0x09, 0x4F, 0xFF, 0x32, 0xFF, 0xFF, 0xFF, 0xFF, 0x33, 0x6D, 0x3C, 0x4D};
// Rider weight 0x1D4C is 7500 hundredths of a kilogram. Bike weight takes 12 bits, the high nibble
// of byte 8 below all of byte 9: 0x0C8 is 200 steps of 0.05 kg, so 10 kg. Then come the wheel, 70
// cm, and the gear ratio, 57 steps of 0.03.
const Bytes kUser{0xA4, 0x09, 0x4F, 0xFF, 0x37, 0x4C, 0x1D, 0xFF, 0x80, 0x0C, 0x46, 0x39, 0x77};
const Bytes kRequestCapabilities{0xA4, 0x09, 0x4F, 0xFF, 0x46, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x36, 0x01, 0x6E};

// GoogleTest builds a new fixture for each test, so each one starts with its own trainer, at the
// identity page and with no rejected frames.
class TacxTrainerPeripheralTest : public ::testing::Test {
protected:
    // Status 0 is expected for damaged frames too: a discarded frame shows up in rejectedFrames(),
    // not in the write result.
    void write(const Bytes& frame) { EXPECT_EQ(trainer.write(kService, kControlPoint, frame, true).status, 0); }
    /// The next notification, one page period later.
    Bytes next()
    {
        // The clock moves before the read, so the order and number of calls decide which page a
        // test sees.
        t += TacxTrainerPeripheral::kPagePeriod;
        return trainer.notification(kService, kNotification, t);
    }

    TacxTrainerPeripheral trainer{VirtualPeripheral::Advertisement{"X-1", "Tacx Neo 2T 5E1A", -50, {kService}, {}},
                                  VirtualPeripheral::Information{"Tacx", "Neo 2T", "S", "5.3"}, 0x5E1A0005U};
    Clock::time_point t{};
};

TEST_F(TacxTrainerPeripheralTest, ControlFramesSetTheTrainer)
{
    write(kTargetPower250);
    EXPECT_EQ(trainer.mode(), TrainerModel::Mode::erg);
    EXPECT_EQ(trainer.targetPower(), 250.0);

    write(kResistance37_5);
    // A resistance command drops the earlier power target instead of keeping it beside the new
    // level.
    EXPECT_EQ(trainer.targetPower(), std::nullopt);
    EXPECT_EQ(trainer.resistanceLevel(), 37.5);

    write(kTrackMinus3_5);
    EXPECT_EQ(trainer.mode(), TrainerModel::Mode::simulation);
    EXPECT_NEAR(trainer.road().grade, -3.5, 1e-9);
    EXPECT_NEAR(trainer.road().rolling, 0.004, 1e-12);

    write(kWind); // 0.51 kg/m, -18 km/h, drafting 0.6; the grade stays
    const auto road = trainer.road();
    EXPECT_NEAR(road.windCoefficient, 0.51, 1e-12);
    // The model holds metres per second: -18 / 3.6 is -5.
    EXPECT_NEAR(road.windSpeed, -5.0, 1e-9);
    EXPECT_NEAR(road.drafting, 0.6, 1e-12);
    EXPECT_NEAR(road.grade, -3.5, 1e-9);

    write(kUser);
    const auto user = trainer.userSettings();
    EXPECT_NEAR(user.riderKg, 75.0, 1e-9);
    EXPECT_NEAR(user.bikeKg, 10.0, 1e-9);
    // Must be an ASSERT, since the lines below dereference both optionals.
    ASSERT_TRUE(user.wheelDiameter && user.gearRatio);
    EXPECT_NEAR(*user.wheelDiameter, 0.70, 1e-9);
    EXPECT_NEAR(*user.gearRatio, 1.71, 1e-9);
    EXPECT_EQ(trainer.rejectedFrames(), 0);
}

TEST_F(TacxTrainerPeripheralTest, DamagedFramesAreIgnored)
{
    const auto damaged = [](std::size_t at, std::uint8_t value) {
        Bytes frame = kTargetPower250;
        frame[at] = value;
        return frame;
    };
    const std::vector<Bytes> frames{
        damaged(12, 0x39),                                         // checksum
        damaged(0, 0xA5),                                          // sync
        damaged(1, 0x08),                                          // length
        damaged(2, 0x4A),                                          // message id
        Bytes(kTargetPower250.begin(), kTargetPower250.end() - 1), // short
        {},
    };
    for (const Bytes& frame : frames) {
        write(frame);
    }
    EXPECT_EQ(trainer.rejectedFrames(), static_cast<int>(frames.size()));
    // An accepted frame would have switched the mode to erg, as all of them derive from a target
    // power command.
    EXPECT_EQ(trainer.mode(), TrainerModel::Mode::simulation) << "still the free ride";
}

TEST_F(TacxTrainerPeripheralTest, NotificationsCarryTheTrainersPagesInBroadcastFrames)
{
    // Identity first, byte for byte: manufacturer 89, model 2875.
    EXPECT_EQ(next(), (Bytes{0xA4, 0x09, 0x4E, 0x00, 0x50, 0xFF, 0xFF, 0x01, 0x59, 0x00, 0x3B, 0x0B, 0xDB}));
    write(kTargetPower250);
    std::vector<Bytes> frames;
    // Starts at 1 because the identity page was already taken, so frames[i] is notification i + 1
    // and frames[15] is number 16 of the 32.
    for (int i = 1; i < 32; ++i) {
        frames.push_back(next());
    }
    for (const Bytes& frame : frames) {
        ASSERT_EQ(frame.size(), 13U);
        std::uint8_t checksum = 0;
        for (std::size_t i = 0; i < 12; ++i) {
            checksum ^= frame[i];
        }
        EXPECT_EQ(frame[12], checksum);
        EXPECT_EQ((Bytes{frame[0], frame[1], frame[2]}), (Bytes{0xA4, 0x09, 0x4E}));
    }
    // Product information halfway through the cycle: software 5.3, serial 0x5E1A0005.
    EXPECT_EQ(frames[15], (Bytes{0xA4, 0x09, 0x4E, 0x00, 0x51, 0xFF, 0x03, 0x05, 0x05, 0x00, 0x1A, 0x5E, 0x0A}));
    // General FE data and trainer data take turns in between.
    const Bytes& general = frames[28];
    const Bytes& data = frames[29];
    ASSERT_EQ(general[4], 16);
    ASSERT_EQ(data[4], 25);
    EXPECT_EQ(general[5], 25) << "a trainer";
    EXPECT_EQ(general[10], 0xFF) << "no heart rate";
    EXPECT_EQ(general[11] >> 4, 3) << "in use";
    // Little-endian millimetres per second. Speed follows more slowly than power, hence a range
    // and not a value.
    const double speed = (general[8] | (general[9] << 8)) / 1000.0;
    EXPECT_GT(speed, 8.0);
    EXPECT_LT(speed, 15.0);
    // Power has 12 bits; the upper nibble of byte 10 holds status flags and must be masked off.
    const int power = data[9] | ((data[10] & 0x0F) << 8);
    EXPECT_NEAR(power, 250, 3) << "settled on the target after 7 s";
    EXPECT_EQ(data[10] >> 4, 0) << "no calibration or user data needed";
    EXPECT_NEAR(data[6], 90, 2.5) << "cadence";
    EXPECT_EQ(frames[27][5] + 1, data[5]) << "one more trainer data event";
}

TEST_F(TacxTrainerPeripheralTest, RequestedPagesGoOutNext)
{
    // Uses up the identity page, so the request arrives in the middle of the cycle.
    next();
    write(kRequestCapabilities); // page 54, twice
    const Bytes capabilities{0xA4, 0x09, 0x4E, 0x00, 0x36, 0xFF, 0xFF, 0xFF, 0xFF, 0xD0, 0x07, 0x07, 0x05};
    EXPECT_EQ(next(), capabilities);
    EXPECT_EQ(next(), capabilities);
    // After the two requested copies the regular pages resume.
    EXPECT_NE(next()[4], 0x36);
}

} // namespace
} // namespace VXCommDeviceFramework
