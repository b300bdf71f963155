#include <memory>

#include "DevProfileFactory.h"
#include "VendorFixture.h"
#include "profiles/StagesTrainer.h"

namespace VXCommDeviceFramework::test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Lines = std::vector<std::string>;
using Values = std::vector<std::pair<int, float>>;

const std::string kConfigService = "{0c46beaf-9c22-48ff-ae0e-c6eae1a2f4e5}";
const std::string kInputService = "{0c46be5f-9c22-48ff-ae0e-c6eae1a2f4e5}";
const std::string kData = "{0c46beb0-9c22-48ff-ae0e-c6eae1a2f4e5}";
const std::string kCommand = "{0c46beb1-9c22-48ff-ae0e-c6eae1a2f4e5}";
const std::string kButtons = "{0c46be60-9c22-48ff-ae0e-c6eae1a2f4e5}";
const std::string kAnalog = "{0c46be61-9c22-48ff-ae0e-c6eae1a2f4e5}";

class StagesTrainerTest : public VendorFixture {
public:
    StagesTrainerTest()
        : VendorFixture({{kConfigService, kCommand, kWriteWithoutResponse},
                         {kConfigService, kData, kNotifies},
                         {kInputService, kButtons, kNotifies},
                         {kInputService, kAnalog, kNotifies}})
    {}
    void receive(StagesTrainer& target, BTLEServiceUUID service, BTLECharacteristicUUID characteristic,
                 const Bytes& bytes)
    {
        target.incomingBtleMsg(BTLEMsg(service, characteristic, bytes.data(), static_cast<int>(bytes.size()), false));
    }
    StagesTrainer profile{facade()};
};

TEST_F(StagesTrainerTest, InitAsksForTheBikesStateAndWeightsAreSent)
{
    profile.init();
    EXPECT_EQ(written(), (Lines{"06 00 00 00", "07 00 00 00", "07 01 00 00", "08 00 00 00", "0C 00 00 00",
                                "0D 00 00 00", "0E 00 00 00"}));
    const struct {
        float rider;
        float bike;
        const char* expected;
    } weights[] = {
        {72.5F, 18.0F, "03 01 52 1C 08 07"}, {900.0F, -3.0F, "03 01 FF FF 00 00"}, // held within the field
    };
    for (const auto& w : weights) {
        config.setConfigValue(CONFIG_USER_WEIGHT, w.rider);
        config.setConfigValue(CONFIG_BIKE_WEIGHT, w.bike);
        written();
        profile.setUserWeight(&config);
        EXPECT_EQ(written(), (Lines{w.expected}));
        profile.setBikeWeigth(&config);
        EXPECT_EQ(written(), (Lines{w.expected}));
    }
    for (int type = CONFIG_TARGET_POWER; type <= CONFIG_FRONT_GEAR; ++type) {
        const auto item = static_cast<CommsConfigType>(type);
        EXPECT_EQ(profile.canBtleControlConfig(item), item == CONFIG_USER_WEIGHT || item == CONFIG_BIKE_WEIGHT);
    }
    profile.setTargetPower(&config);
    profile.setSlope(&config);
    EXPECT_TRUE(written().empty());
}

TEST_F(StagesTrainerTest, ButtonsAskForTargetAndErgAndAClickActsOnce)
{
    struct Case {
        const char* what;
        float target; // < 0: simulation mode
        std::vector<Bytes> notifications;
        Values expected;
    };
    const std::vector<Case> cases{
        {"L1 pressed in ERG", 150, {{0x01, 0x00, 0x01, 0x00}}, {{SENSOR_TARGET_POWER, 155}}},
        {"L1 released, press not seen", 150, {{0x04, 0x00, 0x01, 0x00}}, {{SENSOR_TARGET_POWER, 155}}},
        {"L1 clicked: pressed then released",
         150,
         {{0x01, 0x00, 0x01, 0x00}, {0x04, 0x00, 0x01, 0x00}},
         {{SENSOR_TARGET_POWER, 155}}},
        {"L1 held", 150, {{0x02, 0x00, 0x01, 0x00}}, {}},
        {"L2 in the hold list after an empty pressed list", 150, {{0x03, 0x00, 0x00, 0x00, 0x02, 0x00}}, {}},
        {"R2 pressed in ERG", 150, {{0x01, 0x00, 0x10, 0x00}}, {{SENSOR_TARGET_POWER, 145}}},
        {"L2 at 4 W", 4, {{0x01, 0x00, 0x02, 0x00}}, {}},
        {"R1 outside ERG", -1, {{0x01, 0x00, 0x08, 0x00}}, {}},
        {"R3 outside ERG asks for ERG", -1, {{0x01, 0x00, 0x20, 0x00}}, {{SENSOR_ERG_MODE, 1}}},
        {"R3 in ERG asks it off", 150, {{0x01, 0x00, 0x20, 0x00}}, {{SENSOR_ERG_MODE, 0}}},
        {"A1 only logs", 150, {{0x01, 0x00, 0x40, 0x00}}, {}},
        {"pressed list cut short", 150, {{0x01, 0x00, 0x01}}, {}},
        {"flags only", 150, {{0x07}}, {}},
    };
    for (const auto& c : cases) {
        if (c.target >= 0) {
            config.setConfigValue(CONFIG_TARGET_POWER, c.target);
        } else {
            config.setConfigValue(CONFIG_SLOPE, 1.0F);
        }
        written();
        takeValues();
        StagesTrainer bike(facade());
        for (const auto& bytes : c.notifications) {
            receive(bike, SERVICE_STAGES_INPUT_DATA, CHAR_STAGES_BUTTON_STATES, bytes);
        }
        EXPECT_EQ(takeValues(), c.expected) << c.what;
    }
}

TEST_F(StagesTrainerTest, ConfigurationRepliesReportOnlyTheRearGear)
{
    struct Case {
        const char* what;
        Bytes reply;
        Values expected;
    };
    const std::vector<Case> cases{
        {"gears mode", {0x0C, 0x01, 0x00, 0x01, 0x05, 0x22, 0x00, 0x0B, 0x00, 0x00, 0x00}, {{SENSOR_REAR_GEAR, 5}}},
        {"coefficient mode", {0x0C, 0x01, 0x02, 0x00, 0x07, 0xB8, 0x0B, 0x0B, 0x00}, {{SENSOR_REAR_GEAR, 7}}},
        {"mode 4 reports without logging", {0x0C, 0x01, 0x04, 0x00, 0x03}, {{SENSOR_REAR_GEAR, 3}}},
        {"gear reply without its rear gear", {0x0C, 0x01, 0x00, 0x01}, {}},
        {"gear ERG", {0x0C, 0x04, 0x02, 0xC8, 0x00}, {}},
        {"weights", {0x03, 0x00, 0x52, 0x1C, 0x08, 0x07}, {}},
        {"weights with option 1", {0x03, 0x01, 0x52, 0x1C}, {}},
        {"zero reset, fields past the end", {0x06, 0x01, 0x00, 0x1F}, {}},
        {"power events", {0x08, 0x02, 0x05, 0xC8, 0, 0, 0, 0, 0, 0, 0, 0x5A, 0x00}, {}},
        {"battery", {0x07, 0x00, 0x55}, {}},
        {"verbose firmware of 4 bytes", {0x0D, 0x02, 0x34, 0x12}, {}},
        {"verbose firmware of 2 bytes", {0x0D, 0x04}, {}},
        {"verbose firmware", {0x0D, 0x04, 0x34, 0x12, '1', '.', '2'}, {}},
        {"bike status", {0x0E, 0x00, 0x10, 0x01, 0x01, 0x02, 0x00}, {}},
        {"error", {0xFE, 0x0C, 0x02}, {}},
        {"unknown opcode", {0x20, 0x00, 0x01}, {}},
        {"empty", {}, {}},
    };
    for (const auto& c : cases) {
        receive(profile, SERVICE_STAGES_CONFIG, CHAR_STAGES_DATA, c.reply);
        EXPECT_EQ(takeValues(), c.expected) << c.what;
    }
    receive(profile, SERVICE_STAGES_INPUT_DATA, CHAR_STAGES_ANALOG_INPUT, {0x10, 0x00, 0x00, 0x00});
    receive(profile, SERVICE_STAGES_INPUT_DATA, CHAR_STAGES_ANALOG_INPUT, {0x10});
    EXPECT_TRUE(takeValues().empty());
    EXPECT_TRUE(written().empty());

    for (const auto characteristic : {CHAR_STAGES_DATA, CHAR_STAGES_BUTTON_STATES, CHAR_STAGES_ANALOG_INPUT}) {
        const auto service = characteristic == CHAR_STAGES_DATA ? SERVICE_STAGES_CONFIG : SERVICE_STAGES_INPUT_DATA;
        const auto kind = DevProfileFactory::getBTLEProfileId(service, characteristic);
        const auto built = DevProfileFactory::standard().createBtleProfile(kind, facade());
        EXPECT_NE(dynamic_cast<StagesTrainer*>(built.get()), nullptr) << characteristic;
    }
}

} // namespace
} // namespace VXCommDeviceFramework::test
