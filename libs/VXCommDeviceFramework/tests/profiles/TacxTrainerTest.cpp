/*
 * Checks both directions of the Tacx trainer profile over Bluetooth, where ANT pages travel
 * wrapped in frames. Outgoing settings become pages, then frames, which a paced queue releases to
 * the fake native device, so tests advance the clock while collecting them. Incoming notifications
 * are unwrapped and handled as ANT pages, and their values reach the recording client. A second
 * fixture adds an ANT stack to the same device and checks that one setting leaves on both radios.
 */
#include <sstream>

#include <fmt/format.h>

#include "BtleWriteQueue.h"
#include "DevProfileFactory.h"
#include "ProfileFixture.h"
#include "profiles/BTLEMsgTacx.h"
#include "profiles/TacxTrainer.h"
#include "support/Borrowed.h"
#include "support/FakeAntStack.h"
#include "support/HexBytes.h"

namespace VXCommDeviceFramework::test {
namespace {

const std::string kTacxNotification = "{6e40fec2-b5a3-f393-e0a9-e50e24dcca9e}";
// Both constants are GATT property bits: 0x08 allows writes with response, 0x10 allows
// notifications.
constexpr std::uint8_t kWriteAck = 0x08;
constexpr std::uint8_t kNotify = 0x10;

/// A connected Bluetooth LE Tacx trainer; the profile under test is built by each test.
class TacxTrainerTest : public ProfileFixture {
public:
    TacxTrainerTest()
        : ProfileFixture({{kTacxService, kTacxControl, kWriteAck}, {kTacxService, kTacxNotification, kNotify}})
    {
        // Discards whatever connecting has written, so that written() returns what the test itself
        // caused.
        native->takeWrites();
    }

    /// Every write that left, paced as the device paces them.
    std::vector<std::string> written()
    {
        std::vector<std::string> lines;
        // Takes first and then waits, so eight rounds see the writes ready at once and those
        // released by the first seven waits. A test that queues more than that needs more rounds.
        for (int i = 0; i < 8; ++i) {
            for (const auto& write : native->takeWrites()) {
                EXPECT_EQ(write.characteristicType(), CHAR_TACX_CONTROL_POINT);
                lines.push_back(hexBytes(write.bytes()));
            }
            // The extra 10 ms put the clock clearly past the pacing interval instead of right on
            // its edge.
            advance(std::chrono::milliseconds{BtleWriteQueue::kPacing.count() + 10});
        }
        return lines;
    }
    static BTLEMsg notification(std::initializer_list<std::uint8_t> bytes)
    {
        // The service must be given, because the fixture's default is SERVICE_UNKNOWN and the
        // profile checks the service as well as the characteristic.
        return btle(CHAR_TACX_NOTIFICATION, bytes, SERVICE_TACX);
    }
};

TEST_F(TacxTrainerTest, TargetPowerFrame)
{
    TacxTrainer profile(facade());
    const auto page = profile.targetPowerMsg(250.0F);
    ASSERT_TRUE(page.has_value());
    const BTLEMsgTacx frame(*page, CHAR_TACX_CONTROL_POINT);
    // Power is sent in quarter watts: 250 W is 1000, or 0x03E8, low byte first. Length 09 counts
    // the byte FF after 4F plus the eight page bytes, and the closing 38 is the XOR of the twelve
    // bytes before it.
    EXPECT_EQ(hexBytes(frame.bytes()), "A4 09 4F FF 31 FF FF FF FF FF E8 03 38");
    EXPECT_EQ(frame.checksum(), 0x38);
    EXPECT_EQ(frame.serviceType(), SERVICE_TACX);
    EXPECT_EQ(frame.characteristicType(), CHAR_TACX_CONTROL_POINT);
    EXPECT_TRUE(frame.requiresResponse());
    EXPECT_EQ(frame.command(), 0x31);
    const ANTMsg back = frame.getAntMsg();
    EXPECT_EQ(back.messageId(), ANTMsg::kAcknowledgedData);
    // The frame has no field for the device type, so 0x11 is supplied by the conversion back to an
    // ANT message.
    EXPECT_EQ(back.deviceType(), 0x11);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(back.byteAt(i), page->byteAt(i)) << i;
    }
}

TEST_F(TacxTrainerTest, EveryConfigurationIsWrittenAsAFrame)
{
    TacxTrainer profile(facade());
    config.setConfigValue(CONFIG_TARGET_POWER, 250.0F);
    config.setConfigValue(CONFIG_BASIC_RESISTANCE, 37.3F);
    config.setConfigValue(CONFIG_WIND_COEFFICIENT, 0.51F);
    config.setConfigValue(CONFIG_WIND_SPEED, -5.0F);
    config.setConfigValue(CONFIG_WIND_DRAFTING, 0.6F);
    config.setConfigValue(CONFIG_SLOPE, -3.5F);
    config.setConfigValue(CONFIG_TRACK_RESISTANCE, 0.004F);
    config.setConfigValue(CONFIG_USER_WEIGHT, 75.0F);
    config.setConfigValue(CONFIG_BIKE_WEIGHT, 10.0F);
    config.setConfigValue(CONFIG_WHEEL_DIAMETER, 0.7F);
    config.setConfigValue(CONFIG_REAR_GEAR, 5.0F);
    // Empties the queue of anything the configuration changes above set off, so the first case
    // starts clean.
    written();
    const std::string power = "A4 09 4F FF 31 FF FF FF FF FF E8 03 38";
    // The unit is half a percent: 37.3 is 74.6 steps, rounded to 75, or 0x4B.
    const std::string resistance = "A4 09 4F FF 30 FF FF FF FF FF FF 4B 66";
    // 0.51 is sent in hundredths as 0x33. Wind of -5 m/s is -18 km/h, and an offset of 127 makes
    // it 109, or 0x6D. Drafting 0.6 is 60 hundredths, or 0x3C.
    const std::string wind = "A4 09 4F FF 32 FF FF FF FF 33 6D 3C 4D";
    // Slope is sent as (-3.5 + 200) * 100 = 19650, or 0x4CC2, low byte first, so negative slopes
    // need no sign. Rolling 0.004 is 80 steps of 0.00005, or 0x50.
    const std::string track = "A4 09 4F FF 33 FF FF FF FF C2 4C 50 F0";
    // 75 kg is 7500 hundredths, or 0x1D4C. The bike's 10 kg is 200 steps of 0.05 kg, or 0x0C8,
    // split over two bytes: the low digit 8 in the upper half of 80, the rest in 0C. The 0.7 m
    // wheel is 70 cm, or 0x46.
    const std::string user = "A4 09 4F FF 37 4C 1D FF 80 0C 46 39 77";
    struct Case {
        const char* what;
        // A setter receives the whole configuration because a page holds several settings:
        // changing one of them resends the page with its neighbours' current values.
        void (TacxTrainer::*setter)(UserConfig*);
        std::string frame;
    };
    const std::vector<Case> cases{
        {"target power", &TacxTrainer::setTargetPower, power},
        {"basic resistance", &TacxTrainer::setBasicResistance, resistance},
        {"wind coefficient", &TacxTrainer::setAerodynamicCoefficent, wind},
        {"wind speed", &TacxTrainer::setWindSpeed, wind},
        {"drafting", &TacxTrainer::setDraftingFactor, wind},
        {"rolling", &TacxTrainer::setRollingCoefficent, track},
        {"slope", &TacxTrainer::setSlope, track},
        {"user weight", &TacxTrainer::setUserWeight, user},
        {"bike weight", &TacxTrainer::setBikeWeigth, user},
        {"wheel", &TacxTrainer::setWheelDiameter, user},
        {"gear ratio", &TacxTrainer::setGearRatio, user},
        {"gear number", &TacxTrainer::setGearNumber, user},
    };
    for (const auto& c : cases) {
        (profile.*c.setter)(&config);
        // Comparing the whole list also fails when a setter writes its frame twice or writes a
        // second page.
        EXPECT_EQ(written(), std::vector<std::string>{c.frame}) << c.what;
    }
    // Pages of different kinds queued together all leave: writes are kept apart by page.
    profile.setTargetPower(&config);
    profile.setSlope(&config);
    EXPECT_EQ(written(), (std::vector<std::string>{power, track}));
}

TEST_F(TacxTrainerTest, TakesEveryConfigurationOverBluetooth)
{
    const TacxTrainer profile(facade());
    // Walks the enumeration by number, so a setting whose value lies outside these two ends is not
    // covered.
    for (int config = CONFIG_TARGET_POWER; config <= CONFIG_FRONT_GEAR; ++config) {
        EXPECT_TRUE(profile.canBtleControlConfig(static_cast<CommsConfigType>(config))) << config;
    }
    EXPECT_EQ(profile.manufacturer(), 89);
    // The ANT channel period counts in 1/32768 s, so 8192 means four messages a second.
    EXPECT_EQ(profile.period(), 8192);
    EXPECT_EQ(profile.manufacturerPageId(), 80);
}

TEST_F(TacxTrainerTest, NotifiedManufacturerPageUpdatesTheDevice)
{
    TacxTrainer profile(facade());
    // Page 0x50 is decimal 80, the manufacturer page. Its bytes 4 and 5 hold 89 and bytes 6 and 7
    // the model, low byte first, so 0A 0B reads as 0x0B0A.
    profile.incomingBtleMsg(
        notification({0xA4, 0x09, 0x4E, 0x00, 0x50, 0xFF, 0xFF, 0x01, 0x59, 0x00, 0x0A, 0x0B, 0xEA}));
    EXPECT_EQ(device->manufacturer(), 89);
    EXPECT_EQ(device->modelNumber(), 0x0B0A);
}

TEST_F(TacxTrainerTest, NotifiedFramesAreHandledAsAntPages)
{
    TacxTrainer profile(facade());
    using Values = std::vector<std::pair<int, float>>;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        Values expected;
    };
    // In the first row the power bytes 2C 01 are 0x012C, or 300 W. In the speed rows 8D 20 is
    // 0x208D = 8333 mm/s. A length that is too large is cut to the bytes present, but one too
    // small for a page drops the frame, even if the bytes are there.
    const std::vector<Case> cases{
        {"trainer data",
         {0xA4, 0x09, 0x4E, 0x00, 0x19, 7, 85, 0x10, 0x27, 0x2C, 0x01, 0, 0x00},
         {{SENSOR_POWER, 300}, {SENSOR_CADENCE, 85}}},
        {"length byte beyond the frame: the bytes present are used",
         {0xA4, 0x30, 0x4E, 0x00, 0x10, 0x19, 0, 0, 0x8D, 0x20, 120, 0x24, 0x00},
         {{SENSOR_SPEED, 8.333F}, {SENSOR_HR, 120}}},
        {"length byte beyond any ANT message",
         {0xA4, 0xFF, 0x4E, 0x00, 0x10, 0x19, 0,  0,  0x8D, 0x20, 120, 0x24, 0x00, 1,  2,  3,  4,  5,  6,  7,  8, 9,
          10,   11,   12,   13,   14,   15,   16, 17, 18,   19,   20,  21,   22,   23, 24, 25, 26, 27, 28, 29, 30},
         {{SENSOR_SPEED, 8.333F}, {SENSOR_HR, 120}}},
        {"frame cut inside the page", {0xA4, 0x09, 0x4E, 0x00, 0x10, 0x19, 0}, {}},
        {"length byte shorter than a page",
         {0xA4, 0x04, 0x4E, 0x00, 0x10, 0x19, 0, 0, 0x8D, 0x20, 120, 0x24, 0x00},
         {}},
        {"header only", {0xA4, 0x09, 0x4E}, {}},
        {"empty", {}, {}},
        {"page byte 0xF0", {0xA4, 0x09, 0x4E, 0x00, 0xF0, 0x19, 85, 0x10, 0x27, 0x2C, 0x01, 0, 0x00}, {}},
    };
    for (const auto& c : cases) {
        profile.incomingBtleMsg(
            BTLEMsg(SERVICE_TACX, CHAR_TACX_NOTIFICATION, c.bytes.data(), static_cast<int>(c.bytes.size()), false));
        const auto actual = takeValues();
        // Must follow takeValues(), because it clears the record. Without it, the power of one row
        // could enter the average of a later one.
        forgetAverages();
        ASSERT_EQ(actual.size(), c.expected.size()) << c.what;
        for (std::size_t i = 0; i < actual.size(); ++i) {
            EXPECT_EQ(actual[i].first, c.expected[i].first) << c.what;
            EXPECT_NEAR(actual[i].second, c.expected[i].second, 0.001) << c.what;
        }
    }
    EXPECT_EQ(device->manufacturer(), 0);
}

TEST_F(TacxTrainerTest, OtherCharacteristicsAreNotDecoded)
{
    TacxTrainer profile(facade());
    // This is the manufacturer frame that sets 89 in an earlier test, so a manufacturer still at 0
    // proves it was not decoded. The two messages differ from an accepted one in a single point
    // each: first the characteristic, then the service.
    const std::vector<std::uint8_t> frame{0xA4, 0x09, 0x4E, 0x00, 0x50, 0xFF, 0xFF, 0x01, 0x59, 0x00, 0x0A, 0x0B, 0xEA};
    profile.incomingBtleMsg(BTLEMsg(SERVICE_TACX, CHAR_TACX_CONTROL_POINT, frame.data(), 13, false));
    profile.incomingBtleMsg(BTLEMsg(SERVICE_DEZEDOZ_MACHINE, CHAR_TACX_NOTIFICATION, frame.data(), 13, false));
    EXPECT_EQ(device->manufacturer(), 0);
}

TEST_F(TacxTrainerTest, FactoryBuildsTheTacxProfile)
{
    const auto& factory = DevProfileFactory::standard();
    const auto ant = factory.createAntProfile(0x11, facade(), 89);
    EXPECT_NE(dynamic_cast<TacxTrainer*>(ant.get()), nullptr);
    const auto generic = factory.createAntProfile(0x11, facade(), 0);
    EXPECT_NE(dynamic_cast<ANTPlusTrainer*>(generic.get()), nullptr);
    // The cast above would also succeed for a class derived from ANTPlusTrainer, so the Tacx
    // profile is ruled out separately.
    EXPECT_EQ(dynamic_cast<TacxTrainer*>(generic.get()), nullptr);
    EXPECT_FALSE(dynamic_cast<ANTPlusTrainer*>(generic.get())->canBtleControlConfig(CONFIG_TARGET_POWER));
    const auto kind = DevProfileFactory::getBTLEProfileId(SERVICE_TACX, CHAR_TACX_NOTIFICATION);
    const auto btle = factory.createBtleProfile(kind, facade());
    EXPECT_NE(dynamic_cast<TacxTrainer*>(btle.get()), nullptr);
    EXPECT_NE(dynamic_cast<IDevProfileControllable*>(btle.get()), nullptr);
}

// A Tacx trainer heard over both radios: every configuration goes out on each.
class TacxBothProtocolsTest : public ProfileFixture {
public:
    TacxBothProtocolsTest() : ProfileFixture({{kTacxService, kTacxControl, kWriteAck}})
    {
        // The real Tacx profile must be registered before the broadcast below brings in the ANT
        // side, so that the test can find it under type 0x11.
        factory.ant[0x11] = [](ANTDevice* d) { return std::make_unique<TacxTrainer>(d); };
        helper.setProtocolStack(PROTOCOL_ANT, test::borrowed(stack));
        helper.setProtocolStatus(PROTOCOL_ANT, true);
        device->initAntDevice(0x11, 0x4321, 0, 57);
        // Channel byte, eight page bytes, then four trailing bytes of which the last is the device
        // type 0x11, the same layout that ant() in the fixture builds.
        std::vector<std::uint8_t> raw{1, 0x10, 0x19, 0, 0, 0xFF, 0xFF, 0xFF, 0x24, 0, 0, 0, 0x11};
        device->incomingMsg(ANTMsg(ANTMsg::kBroadcastData, raw.data(), static_cast<int>(raw.size())));
        // Pending work has to finish before both outputs are emptied, or setup traffic would be
        // counted by the test.
        settle();
        stack.take();
        native->takeWrites();
    }
    ~TacxBothProtocolsTest() override
    {
        // Timers are stopped first so that no callback runs while devices go. The stack is a
        // member of this class and is destroyed before the base class's members, hence the
        // explicit clear.
        helper.cancelTimers();
        helper.stopTimers();
        devices.clear(); // before the stack they use
    }
    FakeAntStack stack;
};

TEST_F(TacxBothProtocolsTest, ConfigurationGoesOutTwice)
{
    ASSERT_TRUE(device->hasProtocol(PROTOCOL_ANT));
    ASSERT_TRUE(device->hasProtocol(PROTOCOL_BTLE));
    auto tacx = std::dynamic_pointer_cast<TacxTrainer>(device->getProfile(0x11));
    ASSERT_NE(tacx, nullptr);
    config.setConfigValue(CONFIG_TARGET_POWER, 250.0F); // the device hands it to its trainer profile
    settle();
    std::vector<std::string> ant;
    for (const auto& line : stack.take()) {
        if (line.starts_with("send ")) {
            ant.push_back(line);
        }
    }
    // One change must give exactly one ANT send; other lines recorded by the stack were filtered
    // out above.
    ASSERT_EQ(ant.size(), 1U);
    // Matches just the page bytes, the same 31 to E8 03 that the Bluetooth frame below wraps.
    EXPECT_NE(ant[0].find(" 31 ff ff ff ff ff e8 03"), std::string::npos) << ant[0];
    std::vector<std::string> frames;
    for (int i = 0; i < 4; ++i) {
        for (const auto& write : native->takeWrites()) {
            frames.push_back(hexBytes(write.bytes()));
        }
        advance(std::chrono::milliseconds{BtleWriteQueue::kPacing.count() + 10});
    }
    EXPECT_EQ(frames, std::vector<std::string>{"A4 09 4F FF 31 FF FF FF FF FF E8 03 38"});
}

} // namespace
} // namespace VXCommDeviceFramework::test
