#include "DevProfileFactory.h"
#include "VendorFixture.h"
#include "profiles/WattbikeTrainer.h"

namespace VXCommDeviceFramework::test {
namespace {

using Lines = std::vector<std::string>;
using Values = std::vector<std::pair<int, float>>;

const std::string kWattbikeService = "{b4cc1223-bc02-4cae-adb9-1217ad2860d1}";
const std::string kWattbikeData = "{b4cc1224-bc02-4cae-adb9-1217ad2860d1}";
const std::string kWattbikeCommand = "{b4cc1225-bc02-4cae-adb9-1217ad2860d1}";

class WattbikeTrainerTest : public VendorFixture {
public:
    WattbikeTrainerTest()
        : VendorFixture({{kWattbikeService, kWattbikeCommand, kWriteWithoutResponse},
                         {kWattbikeService, kWattbikeData, kNotifies}})
    {}
    void receive(const std::vector<std::uint8_t>& bytes)
    {
        profile.incomingBtleMsg(
            BTLEMsg(SERVICE_WATTBIKE, CHAR_WATTBIKE_DATA, bytes.data(), static_cast<int>(bytes.size()), false));
    }
    WattbikeTrainer profile{facade()};
};

TEST_F(WattbikeTrainerTest, CommandsCarryTheirSequenceNumber)
{
    profile.init();
    EXPECT_EQ(written(), Lines{"00 03 39 04 01"});
    config.setConfigValue(CONFIG_TARGET_POWER, 180.0F);
    written();
    profile.setTargetPower(&config);
    EXPECT_EQ(written(), Lines{"01 03 B9 02 B4 00"});
    config.setConfigValue(CONFIG_REAR_GEAR, 12.0F);
    written();
    profile.setGearNumber(&config);
    EXPECT_EQ(written(), Lines{"02 03 B5 0C"});

    // Weight and slope are built (each takes a number) but not sent.
    profile.setUserWeight(&config);
    profile.setSlope(&config);
    EXPECT_TRUE(written().empty());
    profile.setGearNumber(&config);
    EXPECT_EQ(written(), Lines{"05 03 B5 0C"});

    // Fields are held at their widths, never wrapped.
    config.setConfigValue(CONFIG_TARGET_POWER, 70000.0F);
    config.setConfigValue(CONFIG_REAR_GEAR, 300.0F);
    written();
    profile.setTargetPower(&config);
    profile.setGearNumber(&config);
    EXPECT_EQ(written(), (Lines{"06 03 B9 02 FF FF", "07 03 B5 FF"}));

    for (int i = 8; i < 256; ++i) {
        profile.setSlope(&config);
    }
    profile.setGearNumber(&config);
    EXPECT_EQ(written(), Lines{"00 03 B5 FF"}) << "the sequence byte wraps from 255 to 0";
}

TEST_F(WattbikeTrainerTest, RepliesReportWhatTheRiderChangedOnTheBike)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> reply;
        Values expected;
    };
    const std::vector<Case> cases{
        {"target switched off on the bike", {0x01, 0x03, 0xBA, 0x01, 0x00, 0x00, 0x00}, {{SENSOR_TARGET_POWER, 0.0F}}},
        {"target 300 W on the bike", {0x01, 0x03, 0xBA, 0x00, 0x2C, 0x01, 0x00}, {{SENSOR_TARGET_POWER, 300.0F}}},
        {"target set by the application", {0x01, 0x03, 0xBA, 0x00, 0x2C, 0x01, 0x01}, {}},
        {"target reply too short", {0x01, 0x03, 0xBA, 0x00, 0x2C, 0x01}, {}},
        {"gear changed on the bike", {0x02, 0x03, 0xB6, 0x07, 0x00}, {{SENSOR_REAR_GEAR, 7.0F}}},
        {"gear set by the application", {0x02, 0x03, 0xB5, 0x0C, 0x01}, {}},
        {"gear reply too short", {0x02, 0x03, 0xB6, 0x07}, {}},
        {"slope riding chosen on the bike", {0x03, 0x03, 0xB8, 0x00, 0x00, 0x80, 0x40}, {{SENSOR_ERG_MODE, 0.0F}}},
        {"right button 1 toggles ERG off", {0x04, 0x03, 0xF0, 0x01}, {{SENSOR_ERG_MODE, 0.0F}}},
        {"right button 2 asks 5 W more", {0x04, 0x03, 0xF0, 0x02}, {{SENSOR_TARGET_POWER, 205.0F}}},
        {"right button 3 asks 5 W less", {0x04, 0x03, 0xF0, 0x03}, {{SENSOR_TARGET_POWER, 195.0F}}},
        {"right button 4 asks 5 W less", {0x04, 0x03, 0xF0, 0x04}, {{SENSOR_TARGET_POWER, 195.0F}}},
        {"left button only logs", {0x05, 0x03, 0xC9, 0x01}, {}},
        {"weight echo only logs", {0x06, 0x03, 0xBC, 0x00, 0x00, 0x96, 0x42}, {}},
        {"unknown code", {0x07, 0x03, 0x77, 0x01}, {}},
        {"header only", {0x07, 0x03}, {}},
    };
    for (const auto& c : cases) {
        // The device records a reported target in the configuration: each case starts at 200 W.
        config.setConfigValue(CONFIG_TARGET_POWER, 200.0F);
        written();
        takeValues();
        receive(c.reply);
        EXPECT_EQ(takeValues(), c.expected) << c.what;
    }
    EXPECT_TRUE(written().empty());

    // Outside ERG the plus and minus buttons do nothing; button 1 asks for ERG.
    config.setConfigValue(CONFIG_SLOPE, 2.0F);
    written();
    takeValues();
    receive({0x08, 0x03, 0xF0, 0x02});
    receive({0x08, 0x03, 0xF0, 0x03});
    receive({0x08, 0x03, 0xF0, 0x01});
    EXPECT_EQ(takeValues(), (Values{{SENSOR_ERG_MODE, 1.0F}}));
}

TEST_F(WattbikeTrainerTest, InitialisedBikeGetsTheWeightBuiltAndFactoryChoosesTheProfile)
{
    profile.init();
    written();
    receive({0x00, 0x03, 0x39});
    EXPECT_TRUE(written().empty()) << "the weight command is built, not sent";
    profile.setGearNumber(&config);
    ASSERT_EQ(written().size(), 1U);

    for (int type = CONFIG_TARGET_POWER; type <= CONFIG_FRONT_GEAR; ++type) {
        const auto item = static_cast<CommsConfigType>(type);
        EXPECT_EQ(profile.canBtleControlConfig(item), item == CONFIG_TARGET_POWER || item == CONFIG_REAR_GEAR);
    }
    const auto kind = DevProfileFactory::getBTLEProfileId(SERVICE_WATTBIKE, CHAR_WATTBIKE_DATA);
    EXPECT_EQ(kind, BTLE_PROFILE_WATTBIKE);
    const auto built = DevProfileFactory::standard().createBtleProfile(kind, facade());
    EXPECT_NE(dynamic_cast<WattbikeTrainer*>(built.get()), nullptr);
}

} // namespace
} // namespace VXCommDeviceFramework::test
