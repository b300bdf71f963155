#include <functional>

#include "DevProfileFactory.h"
#include "VendorFixture.h"
#include "profiles/ANTMsgWahoo.h"
#include "profiles/BTLEMsgWahoo.h"
#include "profiles/WahooTrainer.h"

namespace VXCommDeviceFramework::test {
namespace {

using Lines = std::vector<std::string>;

/// A Wahoo trainer over Bluetooth LE: the vendor characteristic in Cycling Power and in the
/// Wahoo service.
class WahooTrainerTest : public VendorFixture {
public:
    WahooTrainerTest()
        : VendorFixture({{kCyclingPowerService, kVendorPowerControl, kWriteWithResponse | kNotifies},
                         {kWahooService, kVendorPowerControl, kWriteWithResponse | kNotifies}})
    {
        configure({{CONFIG_USER_WEIGHT, 75.0F},
                   {CONFIG_BIKE_WEIGHT, 10.0F},
                   {CONFIG_TRACK_RESISTANCE, 0.004F},
                   {CONFIG_WIND_COEFFICIENT, 0.51F},
                   {CONFIG_WIND_DRAFTING, 1.0F}});
    }
    WahooTrainer profile{facade()};
};

// 85 kg = 8500 (0x2134), 0.004 = 40 (0x0028), 0.51 kg/m = 510 (0x01FE).
const std::string kSimulation = "43 34 21 28 00 FE 01 00";

TEST_F(WahooTrainerTest, CommandsFollowTheirByteTables)
{
    struct Case {
        const char* what;
        CommsConfigType type;
        float value;
        void (WahooTrainer::*setter)(UserConfig*);
        Lines expected;
    };
    // Each case starts in simulation mode (the parameters already sent), so only its own
    // command leaves.
    const std::vector<Case> cases{
        {"grade +5 %", CONFIG_SLOPE, 5.0F, &WahooTrainer::setSlope, {"46 66 86 00 00 00 00 00"}},
        {"grade -100 %", CONFIG_SLOPE, -100.0F, &WahooTrainer::setSlope, {"46 00 00 00 00 00 00 00"}},
        {"grade +100 %", CONFIG_SLOPE, 100.0F, &WahooTrainer::setSlope, {"46 FF FF 00 00 00 00 00"}},
        {"grade beyond +100 %", CONFIG_SLOPE, 250.0F, &WahooTrainer::setSlope, {"46 FF FF 00 00 00 00 00"}},
        {"wind -2 m/s", CONFIG_WIND_SPEED, -2.0F, &WahooTrainer::setWindSpeed, {"47 30 78 00 00 00 00 00"}},
        {"wind beyond its field", CONFIG_WIND_SPEED, 40.0F, &WahooTrainer::setWindSpeed, {"47 FF FF 00 00 00 00 00"}},
        {"wheel 0.7 m", CONFIG_WHEEL_DIAMETER, 0.7F, &WahooTrainer::setWheelDiameter, {"48 E7 55 00 00 00 00 00"}},
        {"rider weight", CONFIG_USER_WEIGHT, 80.0F, &WahooTrainer::setUserWeight, {"43 28 23 28 00 FE 01 00"}},
        {"drafting halves the wind",
         CONFIG_WIND_DRAFTING,
         0.5F,
         &WahooTrainer::setDraftingFactor,
         {"43 28 23 28 00 FF 00 00"}},
        {"mass beyond its field is clamped",
         CONFIG_USER_WEIGHT,
         900.0F,
         &WahooTrainer::setBikeWeigth,
         {"43 FF FF 28 00 FF 00 00"}},
        {"basic resistance is not supported", CONFIG_BASIC_RESISTANCE, 40.0F, &WahooTrainer::setBasicResistance, {}},
        {"gear ratio is not supported", CONFIG_GEAR_RATIO, 2.0F, &WahooTrainer::setGearRatio, {}},
        {"gear number is not supported", CONFIG_REAR_GEAR, 3.0F, &WahooTrainer::setGearNumber, {}},
    };
    profile.setSimulationInfo(&config);
    EXPECT_EQ(written(), Lines{kSimulation});
    for (const auto& c : cases) {
        config.setConfigValue(c.type, c.value);
        written();
        (profile.*c.setter)(&config);
        EXPECT_EQ(written(), c.expected) << c.what;
    }
}

TEST_F(WahooTrainerTest, TargetPowerIsClampedAndWrittenWithResponse)
{
    config.setConfigValue(CONFIG_TARGET_POWER, 1500.0F);
    written();
    profile.setTargetPower(&config);
    const auto sent = writes();
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(hexBytes(sent[0].bytes()), "42 E8 03 00 00 00 00 00");
    EXPECT_EQ(sent[0].serviceType(), SERVICE_CYCLING_POWER);
    EXPECT_EQ(sent[0].characteristicType(), CHAR_SARIS_POWER);
    EXPECT_TRUE(sent[0].requiresResponse());
    EXPECT_TRUE(profile.ergActive());
}

TEST_F(WahooTrainerTest, SimulationParametersPrecedeTheFirstRoadCommandAfterErg)
{
    struct Case {
        const char* what;
        void (WahooTrainer::*setter)(UserConfig*);
        std::string command;
    };
    config.setConfigValue(CONFIG_SLOPE, 5.0F);
    config.setConfigValue(CONFIG_WIND_SPEED, -2.0F);
    config.setConfigValue(CONFIG_WHEEL_DIAMETER, 0.7F);
    config.setConfigValue(CONFIG_TARGET_POWER, 200.0F);
    written();
    const std::vector<Case> cases{
        {"grade", &WahooTrainer::setSlope, "46 66 86 00 00 00 00 00"},
        {"wind speed", &WahooTrainer::setWindSpeed, "47 30 78 00 00 00 00 00"},
        {"wheel", &WahooTrainer::setWheelDiameter, "48 E7 55 00 00 00 00 00"},
    };
    for (const auto& c : cases) {
        // Right after creation, and again after every target power.
        WahooTrainer fresh(facade());
        (fresh.*c.setter)(&config);
        EXPECT_EQ(written(), (Lines{kSimulation, c.command})) << c.what << " after creation";
        (fresh.*c.setter)(&config);
        EXPECT_EQ(written(), Lines{c.command}) << c.what << " a second time";
        fresh.setTargetPower(&config);
        (fresh.*c.setter)(&config);
        EXPECT_EQ(written(), (Lines{"42 C8 00 00 00 00 00 00", kSimulation, c.command})) << c.what << " after ERG";
    }
}

TEST_F(WahooTrainerTest, TakesEveryConfigurationButBasicResistance)
{
    for (int type = CONFIG_TARGET_POWER; type <= CONFIG_FRONT_GEAR; ++type) {
        const auto config = static_cast<CommsConfigType>(type);
        EXPECT_EQ(profile.canBtleControlConfig(config), config != CONFIG_BASIC_RESISTANCE) << type;
    }
    EXPECT_EQ(profile.manufacturer(), 32);
    EXPECT_EQ(profile.period(), 8192);
}

TEST_F(WahooTrainerTest, ResponsesAreReadAtTheirOffsets)
{
    struct Case {
        std::vector<std::uint8_t> bytes;
        int command;
        int status;
    };
    const std::vector<Case> cases{
        {{0x01, 0x42, 0x00, 0x00}, 0x42, 0},
        {{0x01, 0x46, 0x00, 0x81}, 0x46, 1},
        {{0x01, 0x46}, 0x46, 0}, // cut short: no status byte to read
        {{}, 0, 0},
    };
    for (const auto& c : cases) {
        const BTLEMsg received(SERVICE_CYCLING_POWER, CHAR_SARIS_POWER, c.bytes.data(),
                               static_cast<int>(c.bytes.size()), false);
        const BTLEMsgWahoo response(received);
        EXPECT_EQ(response.responseCommand(), c.command);
        EXPECT_EQ(response.status(), c.status);
        profile.incomingBtleMsg(received); // logs a failure, never sends
    }
    EXPECT_TRUE(written().empty());
    EXPECT_TRUE(takeValues().empty());
}

TEST_F(WahooTrainerTest, MessageBuildersLayOutTheirBytes)
{
    EXPECT_EQ(hexBytes(BTLEMsgWahoo(SERVICE_CYCLING_POWER, CHAR_SARIS_POWER, 0x44, 0x1234).bytes()),
              "44 34 12 00 00 00 00 00");
    EXPECT_EQ(hexBytes(BTLEMsgWahoo(SERVICE_CYCLING_POWER, CHAR_SARIS_POWER, 0x99, 1, 2, 3).bytes()), "99");
    const ANTMsgWahoo burst(0x43, 0x07, 0x2134, 0x0028, 0x01FE);
    ASSERT_EQ(burst.length(), 24);
    std::vector<std::uint8_t> bytes(burst.payload(), burst.payload() + burst.length());
    EXPECT_EQ(hexBytes(bytes), "48 43 07 03 FF FF FF FF 00 00 00 00 00 00 00 00 34 21 28 00 FE 01 00 00");
    const ANTMsgWahoo single(0x42, 0, 250);
    EXPECT_EQ(single.byteAt(16), 0xFA);
    EXPECT_EQ(single.byteAt(18), 0);
}

TEST_F(WahooTrainerTest, WheelTorquePagesReportTheWheelRateFromTheSecondOn)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> page;
        bool reports;
    };
    const std::vector<Case> cases{
        {"first page primes", {0x11, 10, 0, 0, 0x00, 0x08, 0, 0}, false},
        {"next page", {0x11, 12, 0, 0, 0x00, 0x10, 0, 0}, true},
        {"same events", {0x11, 12, 0, 0, 0x00, 0x18, 0, 0}, false},
        {"same period", {0x11, 14, 0, 0, 0x00, 0x18, 0, 0}, false},
        {"events wrap", {0x11, 1, 0, 0, 0x00, 0x20, 0, 0}, true},
    };
    for (const auto& c : cases) {
        profile.incomingAntMsg(
            ant(0x11, {c.page[0], c.page[1], c.page[2], c.page[3], c.page[4], c.page[5], c.page[6], c.page[7]}));
        const auto values = takeValues();
        forgetAverages();
        EXPECT_EQ(!values.empty(), c.reports) << c.what;
    }
}

TEST_F(WahooTrainerTest, VendorPagesAreNotTakenForTrainerData)
{
    for (const std::uint8_t page : {0x12, 0x13, 0xF0, 0xF5}) {
        profile.incomingAntMsg(ant(0x11, {page, 7, 85, 0x10, 0x27, 0x2C, 0x01, 0}));
        EXPECT_TRUE(takeValues().empty()) << int{page};
    }
    profile.incomingAntMsg(ant(0x11, {0x50, 0xFF, 0xFF, 0x01, 32, 0, 40, 0}));
    EXPECT_EQ(device->manufacturer(), 32);
    EXPECT_EQ(device->modelNumber(), 40);
}

TEST_F(WahooTrainerTest, FactoryBuildsTheWahooProfile)
{
    const auto& factory = DevProfileFactory::standard();
    const auto ant = factory.createAntProfile(0x11, facade(), 32);
    EXPECT_NE(dynamic_cast<WahooTrainer*>(ant.get()), nullptr);
    const auto kind = DevProfileFactory::getBTLEProfileId(SERVICE_WAHOO, CHAR_SARIS_POWER);
    EXPECT_EQ(kind, BTLE_PROFILE_WAHOO);
    const auto btle = factory.createBtleProfile(kind, facade());
    EXPECT_NE(dynamic_cast<WahooTrainer*>(btle.get()), nullptr);
}

} // namespace
} // namespace VXCommDeviceFramework::test
