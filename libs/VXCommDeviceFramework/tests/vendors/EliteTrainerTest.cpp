#include "DevProfileFactory.h"
#include "VendorFixture.h"
#include "profiles/EliteTrainer.h"
#include "support/Borrowed.h"
#include "support/FakeAntStack.h"

namespace VXCommDeviceFramework::test {
namespace {

using Lines = std::vector<std::string>;

const std::string kEliteService = "{347b0001-7635-408b-8918-8ff3949ce592}";
const std::string kEliteBrake = "{347b0010-7635-408b-8918-8ff3949ce592}";
const std::string kEliteWeight = "{347b0018-7635-408b-8918-8ff3949ce592}";

/// An Elite trainer over Bluetooth LE, with or without the system-weight characteristic.
class EliteTrainerTest : public VendorFixture {
public:
    explicit EliteTrainerTest(bool withWeight = true)
        : VendorFixture(withWeight ? std::vector<ScriptedNativeDevice::Characteristic>{{kEliteService, kEliteBrake,
                                                                                        kWriteWithoutResponse},
                                                                                       {kEliteService, kEliteWeight,
                                                                                        kWriteWithoutResponse}}
                                   : std::vector<ScriptedNativeDevice::Characteristic>{
                                         {kEliteService, kEliteBrake, kWriteWithoutResponse}})
    {
        configure({{CONFIG_SLOPE, 5.0F},
                   {CONFIG_TRACK_RESISTANCE, 0.004F},
                   {CONFIG_WIND_COEFFICIENT, 0.3F},
                   {CONFIG_WIND_SPEED, 0.0F},
                   {CONFIG_WIND_DRAFTING, 1.0F},
                   {CONFIG_BASIC_RESISTANCE, 40.0F}});
    }
    EliteTrainer profile{facade()};
};

class EliteWithoutWeightTest : public EliteTrainerTest {
public:
    EliteWithoutWeightTest() : EliteTrainerTest(false) {}
};

TEST_F(EliteTrainerTest, CommandsFollowTheirByteTables)
{
    struct Case {
        const char* what;
        CommsConfigType type;
        float value;
        void (EliteTrainer::*setter)(UserConfig*);
        std::string expected;
        BTLECharacteristicUUID characteristic = CHAR_ELITE_TRAINER_BRAKE;
    };
    const std::string simulation = "02 14 50 50 1E 7F 64";
    const std::vector<Case> cases{
        {"slope 5 %", CONFIG_SLOPE, 5.0F, &EliteTrainer::setSlope, simulation},
        {"rolling", CONFIG_TRACK_RESISTANCE, 0.004F, &EliteTrainer::setRollingCoefficent, simulation},
        {"wind coefficient", CONFIG_WIND_COEFFICIENT, 0.3F, &EliteTrainer::setAerodynamicCoefficent, simulation},
        {"drafting", CONFIG_WIND_DRAFTING, 1.0F, &EliteTrainer::setDraftingFactor, simulation},
        {"grade below -200 %", CONFIG_SLOPE, -250.0F, &EliteTrainer::setSlope, "02 00 00 50 1E 7F 64"},
        {"grade above +250 %", CONFIG_SLOPE, 260.0F, &EliteTrainer::setSlope, "02 C8 AF 50 1E 7F 64"},
        {"rolling beyond its byte", CONFIG_TRACK_RESISTANCE, 0.02F, &EliteTrainer::setRollingCoefficent,
         "02 C8 AF FE 1E 7F 64"},
        // The wind speed is offset by 127 with no unit conversion, and held in its byte.
        {"head wind", CONFIG_WIND_SPEED, 5.0F, &EliteTrainer::setWindSpeed, "02 C8 AF FE 1E 84 64"},
        {"tail wind", CONFIG_WIND_SPEED, -50.0F, &EliteTrainer::setWindSpeed, "02 C8 AF FE 1E 4D 64"},
        {"tail wind below the byte", CONFIG_WIND_SPEED, -200.0F, &EliteTrainer::setWindSpeed, "02 C8 AF FE 1E 00 64"},
        {"head wind above the byte", CONFIG_WIND_SPEED, 130.0F, &EliteTrainer::setWindSpeed, "02 C8 AF FE 1E FE 64"},
        {"target power clamped", CONFIG_TARGET_POWER, 4500.0F, &EliteTrainer::setTargetPower, "00 A0 0F"},
        {"basic resistance", CONFIG_BASIC_RESISTANCE, 250.0F, &EliteTrainer::setBasicResistance, "01 C8"},
        {"weights clamped", CONFIG_USER_WEIGHT, 180.0F, &EliteTrainer::setUserWeight, "96 0A",
         CHAR_ELITE_SYSTEM_WEIGHT},
        {"bike weight sends both", CONFIG_BIKE_WEIGHT, 60.0F, &EliteTrainer::setBikeWeigth, "96 32",
         CHAR_ELITE_SYSTEM_WEIGHT},
    };
    config.setConfigValue(CONFIG_BIKE_WEIGHT, 10.0F);
    for (const auto& c : cases) {
        config.setConfigValue(c.type, c.value);
        written();
        (profile.*c.setter)(&config);
        const auto sent = writes();
        ASSERT_EQ(sent.size(), 1U) << c.what;
        EXPECT_EQ(hexBytes(sent[0].bytes()), c.expected) << c.what;
        EXPECT_EQ(sent[0].serviceType(), SERVICE_ELITE) << c.what;
        EXPECT_EQ(sent[0].characteristicType(), c.characteristic) << c.what;
        EXPECT_FALSE(sent[0].requiresResponse()) << c.what;
    }
}

TEST_F(EliteWithoutWeightTest, SimulationFallsBackToTheBasicResistance)
{
    profile.setSlope(&config);
    EXPECT_EQ(written(), Lines{"01 28"});
}

TEST_F(EliteTrainerTest, PrivatePagesAndUnknownPagesAreDropped)
{
    profile.incomingAntMsg(ant(EliteTrainer::kPrivateDeviceType, {0x50, 0xFF, 0xFF, 0x01, 86, 0, 28, 0}));
    EXPECT_EQ(device->modelNumber(), 0) << "a page on the private type is ignored, even page 80";
    profile.incomingAntMsg(ant(0x11, {0xF3, 7, 85, 0x10, 0x27, 0x2C, 0x01, 0}));
    EXPECT_TRUE(takeValues().empty());
    profile.incomingAntMsg(ant(0x11, {0x19, 7, 85, 0x10, 0x27, 0x2C, 0x01, 0}));
    EXPECT_FALSE(takeValues().empty()) << "FE-C pages go to the base";
    profile.incomingAntMsg(ant(0x11, {0x50, 0xFF, 0xFF, 0x01, 86, 0, 28, 0}));
    EXPECT_EQ(device->manufacturer(), 86);
    EXPECT_EQ(device->modelNumber(), 28);
    const std::vector<std::uint8_t> bytes{1, 2, 3};
    profile.incomingBtleMsg(BTLEMsg(SERVICE_ELITE, CHAR_ELITE_TRAINER_BRAKE, bytes.data(), 3, false));
    EXPECT_TRUE(written().empty());
}

TEST_F(EliteTrainerTest, FactoryAndIdentity)
{
    const auto& factory = DevProfileFactory::standard();
    EXPECT_NE(dynamic_cast<EliteTrainer*>(factory.createAntProfile(0x11, facade(), 86).get()), nullptr);
    EXPECT_NE(dynamic_cast<EliteTrainer*>(factory.createAntProfile(0x13, facade(), 0).get()), nullptr);
    const auto kind = DevProfileFactory::getBTLEProfileId(SERVICE_ELITE, CHAR_ELITE_TRAINER_BRAKE);
    EXPECT_NE(dynamic_cast<EliteTrainer*>(factory.createBtleProfile(kind, facade()).get()), nullptr);
    for (int type = CONFIG_TARGET_POWER; type <= CONFIG_FRONT_GEAR; ++type) {
        EXPECT_TRUE(profile.canBtleControlConfig(static_cast<CommsConfigType>(type)));
    }
    EXPECT_EQ(profile.manufacturer(), 86);
    EXPECT_EQ(profile.period(), 8192);
}

// An Elite trainer heard over ANT only, on the maker's network: configuration goes out as FE-C
// pages.
class EliteOverAntTest : public DeviceFixture {
public:
    EliteOverAntTest()
    {
        factory.ant[0x11] = [](ANTDevice* d) { return std::make_unique<EliteTrainer>(d); };
        helper.setProtocolStack(PROTOCOL_ANT, test::borrowed(stack));
        helper.setProtocolStatus(PROTOCOL_ANT, true);
        devices.push_back(std::make_unique<Device>(0x11, 0x4321, 3, 57, 0x4321, helper));
        device = devices.back().get();
        device->showPresence(false);
        device->activate(true);
        settle();
        std::vector<std::uint8_t> raw{1, 0x10, 0x19, 0, 0, 0xFF, 0xFF, 0xFF, 0x24, 0x21, 0x43, 0, 0x11};
        device->incomingMsg(ANTMsg(ANTMsg::kBroadcastData, raw.data(), static_cast<int>(raw.size())));
        settle();
        stack.take();
    }
    ~EliteOverAntTest() override
    {
        helper.cancelTimers();
        helper.stopTimers();
        devices.clear(); // before the stack they use
    }
    FakeAntStack stack;
    Device* device = nullptr;
};

TEST_F(EliteOverAntTest, ConfigurationGoesOutAsFecPagesOnTheMakersNetworkPeriod)
{
    auto elite = std::dynamic_pointer_cast<EliteTrainer>(device->getProfile(0x11));
    ASSERT_NE(elite, nullptr);
    EXPECT_FALSE(device->hasProtocol(PROTOCOL_BTLE));
    EXPECT_EQ(elite->period(), EliteTrainer::kElitePeriod);
    config.setConfigValue(CONFIG_TARGET_POWER, 250.0F);
    settle();
    stack.take();
    elite->setTargetPower(&config);
    std::vector<std::string> sent;
    EXPECT_EQ(device->getAntStatus(0x11), ANT_STATUS_CONNECTED);
    for (const auto& line : stack.take()) {
        if (line.starts_with("send ")) {
            sent.push_back(line);
        }
    }
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_NE(sent[0].find(" 31 ff ff ff ff ff e8 03"), std::string::npos) << sent[0];
}

} // namespace
} // namespace VXCommDeviceFramework::test
