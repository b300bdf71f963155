#include "DevProfileFactory.h"
#include "VendorFixture.h"
#include "profiles/VexloPrivateTrainer.h"
#include "support/Borrowed.h"
#include "support/FakeAntStack.h"

namespace VXCommDeviceFramework::test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Lines = std::vector<std::string>;
using Values = std::vector<std::pair<int, float>>;

const std::string kVexloService = "{f03eee01-4910-473c-be46-960948c2f59c}";
const std::string kVexloCommand = "{f03ee002-4910-473c-be46-960948c2f59c}";
const std::string kVexloStatus = "{f03ee004-4910-473c-be46-960948c2f59c}";
const std::string kVexloMagnitude = "{f03ee006-4910-473c-be46-960948c2f59c}";

/// This suite's own deployment values (never the maker's).
MakerSecrets testSecrets()
{
    MakerSecrets secrets;
    secrets.secretByte = 0x5A;
    secrets.commandGuard = std::array<std::uint8_t, 6>{0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
    return secrets;
}

/// One of the maker's trainers over Bluetooth LE only.
class VexloPrivateTrainerTest : public VendorFixture {
public:
    VexloPrivateTrainerTest()
        : VendorFixture({{kVexloService, kVexloCommand, kWriteWithResponse | kNotifies},
                         {kVexloService, kVexloStatus, kNotifies},
                         {kVexloService, kVexloMagnitude, kNotifies}})
    {
        helper.setMakerSecrets(testSecrets());
        facade()->updateManufacturer(67, 0);
        configure({{CONFIG_WIND_COEFFICIENT, 0.51F},
                   {CONFIG_WIND_SPEED, -5.0F},
                   {CONFIG_WIND_DRAFTING, 0.6F},
                   {CONFIG_SLOPE, -3.5F},
                   {CONFIG_TRACK_RESISTANCE, 0.004F},
                   {CONFIG_USER_WEIGHT, 75.0F},
                   {CONFIG_BIKE_WEIGHT, 10.0F},
                   {CONFIG_WHEEL_DIAMETER, 0.7F},
                   {CONFIG_REAR_GEAR, 5.0F}});
    }
    void receive(BTLECharacteristicUUID characteristic, const Bytes& bytes)
    {
        profile.incomingBtleMsg(
            BTLEMsg(SERVICE_VEXLO, characteristic, bytes.data(), static_cast<int>(bytes.size()), false));
    }
    VexloPrivateTrainer profile{facade()};
};

TEST_F(VexloPrivateTrainerTest, ControlPagesCarryTheSecretByteAndTheirValues)
{
    struct Case {
        const char* what;
        CommsConfigType type;
        float value;
        void (VexloPrivateTrainer::*setter)(UserConfig*);
        std::string expected;
    };
    const std::vector<Case> cases{
        {"250 W", CONFIG_TARGET_POWER, 250.0F, &VexloPrivateTrainer::setTargetPower, "31 5A FF FF FF FF E8 03"},
        {"1200 W held at 1000", CONFIG_TARGET_POWER, 1200.0F, &VexloPrivateTrainer::setTargetPower,
         "31 5A FF FF FF FF A0 0F"},
        {"-10 W is 0", CONFIG_TARGET_POWER, -10.0F, &VexloPrivateTrainer::setTargetPower, "31 5A FF FF FF FF 00 00"},
        {"resistance 37.3 %", CONFIG_BASIC_RESISTANCE, 37.3F, &VexloPrivateTrainer::setBasicResistance,
         "30 5A FF FF FF FF FF 4B"},
        // Negative values round half away from zero, so the offset added after rounding gives
        // what the FE-C base gives: -3.5 % is 19650, -18 km/h is 109.
        {"slope -3.5 % with rolling 0.004", CONFIG_SLOPE, -3.5F, &VexloPrivateTrainer::setSlope,
         "33 5A FF FF FF C2 4C 50"},
        {"slope -3.504 % rounds away from zero", CONFIG_SLOPE, -3.504F, &VexloPrivateTrainer::setSlope,
         "33 5A FF FF FF C2 4C 50"},
        {"slope -3.496 %", CONFIG_SLOPE, -3.496F, &VexloPrivateTrainer::setSlope, "33 5A FF FF FF C2 4C 50"},
        {"slope beyond 200 % is held", CONFIG_SLOPE, 250.0F, &VexloPrivateTrainer::setSlope, "33 5A FF FF FF 40 9C 50"},
        {"rolling resends the track page", CONFIG_TRACK_RESISTANCE, 0.004F, &VexloPrivateTrainer::setRollingCoefficent,
         "33 5A FF FF FF 40 9C 50"},
        {"head wind -5 m/s gives 109", CONFIG_WIND_SPEED, -5.0F, &VexloPrivateTrainer::setWindSpeed,
         "32 5A FF FF FF 33 6D 3C"},
        {"tail wind +5 m/s gives 145", CONFIG_WIND_SPEED, 5.0F, &VexloPrivateTrainer::setWindSpeed,
         "32 5A FF FF FF 33 91 3C"},
        {"coefficient 3 kg/m held at 2.54, not wrapped", CONFIG_WIND_COEFFICIENT, 3.0F,
         &VexloPrivateTrainer::setAerodynamicCoefficent, "32 5A FF FF FF FE 91 3C"},
        {"drafting resends the wind page", CONFIG_WIND_DRAFTING, 1.0F, &VexloPrivateTrainer::setDraftingFactor,
         "32 5A FF FF FF FE 91 64"},
        {"rider weight sends the user page", CONFIG_USER_WEIGHT, 75.0F, &VexloPrivateTrainer::setUserWeight,
         "37 4C 1D FF 80 0C 46 39"},
        {"gear sends the user page", CONFIG_REAR_GEAR, 5.0F, &VexloPrivateTrainer::setGearNumber,
         "37 4C 1D FF 80 0C 46 39"},
    };
    for (const auto& c : cases) {
        config.setConfigValue(c.type, c.value);
        written();
        (profile.*c.setter)(&config);
        EXPECT_EQ(written(), Lines{c.expected}) << c.what;
    }
    for (int type = CONFIG_TARGET_POWER; type <= CONFIG_FRONT_GEAR; ++type) {
        EXPECT_TRUE(profile.canBtleControlConfig(static_cast<CommsConfigType>(type)));
    }
}

TEST_F(VexloPrivateTrainerTest, PrivateCommandsAndMaximumPower)
{
    profile.sendVexloCommand(5);
    EXPECT_EQ(written(), Lines{"F1 05"});
    profile.sendVexloCommand(243);
    EXPECT_EQ(written(), Lines{"F3 11 22 33 44 55 66 00"}) << "over Bluetooth LE the guard comes first";
    profile.setMaxPowerConfig(300.0F, 10);
    EXPECT_EQ(written(), Lines{"EF 0A FF FF FF FF B0 04"});
    profile.sendVexloCommand(1);
    const auto plain = writes();
    ASSERT_EQ(plain.size(), 1U);
    EXPECT_EQ(plain[0].characteristicType(), CHAR_VEXLO_COMMAND);
    EXPECT_TRUE(plain[0].requiresResponse()) << "the characteristic was discovered with write-with-response";
}

TEST_F(VexloPrivateTrainerTest, WithoutTheDeploymentValuesNothingIsSent)
{
    helper.setMakerSecrets(MakerSecrets{});
    config.setConfigValue(CONFIG_TARGET_POWER, 200.0F);
    written();
    profile.setTargetPower(&config);
    profile.setSlope(&config);
    profile.sendVexloCommand(243);
    EXPECT_TRUE(written().empty());
    profile.sendVexloCommand(5);
    EXPECT_EQ(written(), Lines{"F1 05"}) << "plain commands need no guard";

    facade()->updateManufacturer(130, 50); // another maker's trainers take 0xFF
    profile.setTargetPower(&config);
    EXPECT_EQ(written(), Lines{"31 FF FF FF FF FF 20 03"});
}

TEST_F(VexloPrivateTrainerTest, NotificationsReportValuesAndIdentity)
{
    // The power stream averages over its window, which still holds the stop a pause reports.
    constexpr float kAveraged = -1.0F;
    struct Case {
        const char* what;
        BTLECharacteristicUUID characteristic;
        Bytes value;
        Values expected;
    };
    const std::vector<Case> cases{
        {"magnitude",
         CHAR_VEXLO_MAGNITUDE,
         {0xC8, 0x00, 0x8D, 0x20, 0x5A},
         {{SENSOR_POWER, 200.0F}, {SENSOR_SPEED, 8.333F}, {SENSOR_CADENCE, 90.0F}}},
        {"magnitude without cadence",
         CHAR_VEXLO_MAGNITUDE,
         {0xC8, 0x00, 0x8D, 0x20, 0xFF},
         {{SENSOR_POWER, kAveraged}, {SENSOR_SPEED, 8.333F}}},
        {"magnitude cut short", CHAR_VEXLO_MAGNITUDE, {0xC8, 0x00, 0x8D, 0x20}, {}},
        {"status without the weight request", CHAR_VEXLO_STATUS, {0x0F}, {}},
        {"FE-C general data page",
         CHAR_VEXLO_COMMAND,
         {0x10, 0x19, 0, 0, 0x8D, 0x20, 0xFF, 0x24},
         {{SENSOR_SPEED, 8.333F}}},
        {"FE-C page cut short", CHAR_VEXLO_COMMAND, {0x10, 0x19, 0, 0, 0x8D}, {}},
        {"unhandled private page", CHAR_VEXLO_COMMAND, {0xF4, 0, 0, 0, 0, 0, 0, 0}, {}},
        {"command echo", CHAR_VEXLO_COMMAND, {0xF1, 0x05}, {}},
        {"empty", CHAR_VEXLO_COMMAND, {}, {}},
    };
    for (const auto& c : cases) {
        forgetAverages();
        receive(c.characteristic, c.value);
        const auto values = takeValues();
        ASSERT_EQ(values.size(), c.expected.size()) << c.what;
        for (std::size_t i = 0; i < values.size(); ++i) {
            EXPECT_EQ(values[i].first, c.expected[i].first) << c.what;
            if (c.expected[i].second != kAveraged) {
                EXPECT_NEAR(values[i].second, c.expected[i].second, 0.001) << c.what;
            }
        }
    }

    receive(CHAR_VEXLO_COMMAND, {0xF6, 0x11, 0x22, 0x33});
    EXPECT_EQ(device->getSerialNumber(), "") << "an address page cut short is not read";
    receive(CHAR_VEXLO_COMMAND, {0xF6, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77});
    EXPECT_EQ(device->getSerialNumber(), "77-66-55-44-33-22-11-f6");
    receive(CHAR_VEXLO_COMMAND, {0xF8, 0x02, 0x05, 0, 0, 0, 0, 0});
    EXPECT_TRUE(device->getOptoError());
    EXPECT_EQ(device->getOperationMode(), 5);
    for (const std::uint8_t page : {0x50, 0xD0}) {
        receive(CHAR_VEXLO_COMMAND, {page, 0xFF, 0xFF, 0x01, 0x82, 0x00, 0x32, 0x00});
        EXPECT_EQ(device->manufacturer(), 130) << int{page};
        EXPECT_EQ(device->modelNumber(), 50) << int{page};
        EXPECT_EQ(profile.manufacturer(), 130);
        EXPECT_EQ(profile.modelNumber(), 50);
    }
    EXPECT_TRUE(written().empty());
}

// The manufacturer a radio reports as values and the one a page carries are one and the same:
// the profile answers with whatever it last learned, the maker until then.
TEST_F(VexloPrivateTrainerTest, ManufacturerValuesAndPagesShareOneId)
{
    EXPECT_EQ(profile.manufacturer(), 67);
    profile.incomingAntValue(ANT_VALUE_MODEL, 37);
    EXPECT_EQ(device->manufacturer(), 67) << "a model alone is the maker's";
    profile.incomingAntValue(ANT_VALUE_MANUFACTURER, 130);
    profile.incomingAntValue(ANT_VALUE_MODEL, 50);
    EXPECT_EQ(profile.manufacturer(), 130);
    EXPECT_EQ(device->manufacturer(), 130);
}

TEST_F(VexloPrivateTrainerTest, FactoryChoosesTheProfile)
{
    const auto kind = DevProfileFactory::getBTLEProfileId(SERVICE_VEXLO, CHAR_VEXLO_MAGNITUDE);
    EXPECT_NE(dynamic_cast<VexloPrivateTrainer*>(DevProfileFactory::standard().createBtleProfile(kind, facade()).get()),
              nullptr);
    for (const auto& [type, maker] : {std::pair{0x11, 67}, std::pair{0x11, 130}, std::pair{0x70, 0}}) {
        const auto built = DevProfileFactory::standard().createAntProfile(type, facade(), maker);
        EXPECT_NE(dynamic_cast<VexloPrivateTrainer*>(built.get()), nullptr) << type << " " << maker;
    }
}

// Over ANT: the maker's trainer on its private network, through the device's own control path.
class VexloPrivateTrainerAntTest : public DeviceFixture {
public:
    VexloPrivateTrainerAntTest()
    {
        helper.setProfileFactory(&DevProfileFactory::standard());
        helper.setProtocolStack(PROTOCOL_ANT, test::borrowed(stack));
        helper.setProtocolStatus(PROTOCOL_ANT, true);
        helper.setMakerSecrets(testSecrets());
        config.init();
        trainer = &antDevice(0x70, 0x1234, 1);
        trainer->showPresence(false);
        trainer->activate(true);
        settle();
        trainer->incomingMsg(page({0x10, 0x19, 0, 0, 0xFF, 0xFF, 0xFF, 0x24}));
        settle();
        stack.take();
    }
    ~VexloPrivateTrainerAntTest() override
    {
        helper.cancelTimers();
        helper.stopTimers();
        devices.clear();
    }
    static ANTMsg page(std::initializer_list<std::uint8_t> bytes) { return broadcastPage(0x70, bytes); }
    /// Pages sent since the last call: the 8 bytes of each, in hexadecimal.
    Lines sent() { return stack.takeSentPages(); }

    FakeAntStack stack;
    Device* trainer = nullptr;
};

TEST_F(VexloPrivateTrainerAntTest, PagesGoOverAntWithTheGuardAfterAZeroByte)
{
    ASSERT_NE(dynamic_cast<VexloPrivateTrainer*>(trainer->getProfile(0x70).get()), nullptr);
    EXPECT_EQ(trainer->manufacturer(), 67);
    config.setConfigValue(CONFIG_TARGET_POWER, 250.0F);
    settle();
    EXPECT_EQ(sent(), Lines{"31 5a ff ff ff ff e8 03"});
    trainer->sendVexloCommand(243);
    EXPECT_EQ(sent(), Lines{"f3 00 11 22 33 44 55 66"});
    trainer->sendVexloCommand(5);
    EXPECT_EQ(sent(), Lines{"f1 05"});
    trainer->setMaxPowerConfig(300.0F, 10);
    EXPECT_TRUE(sent().empty()) << "only the Bike v2 takes a maximum power";
    trainer->incomingMsg(page({0x50, 0xFF, 0xFF, 0x01, 0x43, 0x00, 0x25, 0x00}));
    settle();
    EXPECT_EQ(trainer->modelNumber(), 37);
    EXPECT_NE(dynamic_cast<VexloPrivateTrainer*>(trainer->getProfile(0x70).get()), nullptr) << "never replaced";
    trainer->setMaxPowerConfig(300.0F, 10);
    EXPECT_EQ(sent(), Lines{"ef 0a ff ff ff ff b0 04"});
}

} // namespace
} // namespace VXCommDeviceFramework::test
