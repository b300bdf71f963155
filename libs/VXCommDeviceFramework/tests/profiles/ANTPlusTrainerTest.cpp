/*
 * Checks the ANT+ trainer profile in both directions. The first fixture feeds pages and decoded
 * values to a profile created by the test and compares what reaches the recording client, or has
 * the profile build control pages and compares their bytes. The second runs a whole device over a
 * fake ANT stack: settings go in through the configuration, the pages sent come back as text, and
 * incoming pages can change what the device supports or which profile it uses. There, queued work
 * has to be settled before results are read, and earlier traffic taken away before a new step.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <sstream>

#include <fmt/format.h>

#include "DevProfileFactory.h"
#include "ProfileFixture.h"
#include "profiles/ANTMsgTrainer.h"
#include "profiles/ANTPlusTrainer.h"
#include "profiles/TacxTrainer.h"
#include "support/Borrowed.h"
#include "support/FakeAntStack.h"

namespace VXCommDeviceFramework::test {
namespace {

using Values = std::vector<std::pair<int, float>>;

// Writes the eight page bytes as lower-case hex with single spaces, the same form in which sent()
// returns pages further down, so both halves of the file use the same expected texts.
std::string hex(const ANTMsg& msg)
{
    std::string text;
    for (int i = 0; i < 8; ++i) {
        text += fmt::format("{}{:02x}", text.empty() ? "" : " ", msg.byteAt(i));
    }
    return text;
}

// Decoding: a connected device whose values reach the recording client.
class ANTPlusTrainerTest : public ProfileFixture {
public:
    // Compares type and value in order of arrival. Taking the values and forgetting the averages
    // first gives the next case a clean start even when this one fails. The size is asserted
    // before the loop, because a shorter list would otherwise be read past its end.
    void expectValues(const Values& expected, const std::string& what)
    {
        const auto actual = takeValues();
        forgetAverages();
        ASSERT_EQ(actual.size(), expected.size()) << what;
        for (std::size_t i = 0; i < actual.size(); ++i) {
            EXPECT_EQ(actual[i].first, expected[i].first) << what << " " << i;
            EXPECT_NEAR(actual[i].second, expected[i].second, 0.001) << what << " " << i;
        }
    }
    static ANTMsg page(std::initializer_list<std::uint8_t> bytes) { return ant(0x11, bytes); }
};

// Checks scaling, limits and byte order of the pages built from plain values. Out-of-range input
// is held at the nearest limit.
TEST_F(ANTPlusTrainerTest, ControlPagesCarryTheConvertedValues)
{
    ANTPlusTrainer profile(facade());
    struct Case {
        const char* what;
        // Builds the page only when the loop reaches the case. The result is optional, because a
        // profile can decline to build a control page.
        std::function<std::optional<ANTMsg>()> build;
        std::string bytes;
        // The pages that steer the trainer carry priority 1, the user page 0.
        int priority;
        // Tells the kinds of control apart: 2 for target power, 3 for basic resistance, 1 for the
        // wind, track and user pages.
        int mode;
    };
    // Power is in quarter watts, low byte first: 250 W = 1000 = 0x03E8, 1200 W is held at 1000 W =
    // 0x0FA0, and 100.1 W gives 400.4, sent as 400 = 0x0190. Resistance is in half percent: 37.3
    // gives 74.6, rounded to 75 = 0x4b. Wind speed is in km/h plus 127: -5 m/s = -18 km/h gives
    // 109 = 0x6d. The coefficient is in hundredths: 2.56 would be 256 and become 0 in one byte, so
    // it is held at 254 = 0xfe.
    const std::vector<Case> cases{
        {"power 250 W", [&] { return profile.targetPowerMsg(250.0F); }, "31 ff ff ff ff ff e8 03", 1, 2},
        {"power above 1000 W", [&] { return profile.targetPowerMsg(1200.0F); }, "31 ff ff ff ff ff a0 0f", 1, 2},
        {"negative power", [&] { return profile.targetPowerMsg(-20.0F); }, "31 ff ff ff ff ff 00 00", 1, 2},
        {"quarter watts", [&] { return profile.targetPowerMsg(100.1F); }, "31 ff ff ff ff ff 90 01", 1, 2},
        {"resistance 37.3 %", [&] { return profile.basicResistanceMsg(37.3F); }, "30 ff ff ff ff ff ff 4b", 1, 3},
        {"resistance above 100 %", [&] { return profile.basicResistanceMsg(150.0F); }, "30 ff ff ff ff ff ff c8", 1, 3},
        {"negative resistance", [&] { return profile.basicResistanceMsg(-4.0F); }, "30 ff ff ff ff ff ff 00", 1, 3},
        {"wind 0.51 kg/m, -5 m/s, 0.6", [&] { return profile.windResistanceMsg(0.51F, -5.0F, 0.6F); },
         "32 ff ff ff ff 33 6d 3c", 1, 1},
        {"storm and full draft", [&] { return profile.windResistanceMsg(0.0F, 50.0F, 2.0F); },
         "32 ff ff ff ff 00 fe 64", 1, 1},
        {"gale from behind", [&] { return profile.windResistanceMsg(0.0F, -50.0F, -1.0F); }, "32 ff ff ff ff 00 00 00",
         1, 1},
        {"coefficient above 2.54 kg/m is held at 2.54", [&] { return profile.windResistanceMsg(3.0F, 0.0F, 0.0F); },
         "32 ff ff ff ff fe 7f 00", 1, 1},
        {"coefficient 2.56 kg/m does not wrap to 0", [&] { return profile.windResistanceMsg(2.56F, 0.0F, 0.0F); },
         "32 ff ff ff ff fe 7f 00", 1, 1},
        {"largest coefficient 2.54 kg/m", [&] { return profile.windResistanceMsg(2.54F, 0.0F, 0.0F); },
         "32 ff ff ff ff fe 7f 00", 1, 1},
        {"negative coefficient is 0", [&] { return profile.windResistanceMsg(-0.3F, 0.0F, 0.0F); },
         "32 ff ff ff ff 00 7f 00", 1, 1},
        {"infinite coefficient is held at 2.54",
         [&] { return profile.windResistanceMsg(std::numeric_limits<float>::infinity(), 0.0F, 0.0F); },
         "32 ff ff ff ff fe 7f 00", 1, 1},
        {"coefficient not a number",
         [&] { return profile.windResistanceMsg(std::numeric_limits<float>::quiet_NaN(), 0.0F, 0.0F); },
         "32 ff ff ff ff 00 7f 00", 1, 1},
        {"slope -3.5 %, rolling 0.004", [&] { return profile.trackResistanceMsg(-3.5F, 0.004F); },
         "33 ff ff ff ff c2 4c 50", 1, 1},
        {"slope 250 % is 200 %", [&] { return profile.trackResistanceMsg(250.0F, 0.0F); }, "33 ff ff ff ff 40 9c 00", 1,
         1},
        {"slope -250 % is -200 %", [&] { return profile.trackResistanceMsg(-250.0F, 1.0F); }, "33 ff ff ff ff 00 00 fe",
         1, 1},
        {"user 75 kg, bike 10 kg, 0.7 m, gear 5", [&] { return profile.userConfigMsg(75.0F, 10.0F, 0.7F, 5.0F); },
         "37 4c 1d ff 80 0c 46 39", 0, 1},
        {"gear 0 is gear 1", [&] { return profile.userConfigMsg(75.0F, 10.0F, 0.7F, 0.0F); }, "37 4c 1d ff 80 0c 46 21",
         0, 1},
        {"gear 20 is gear 15", [&] { return profile.userConfigMsg(75.0F, 10.0F, 0.7F, 20.0F); },
         "37 4c 1d ff 80 0c 46 a0", 0, 1},
        {"heaviest values", [&] { return profile.userConfigMsg(1000.0F, 80.0F, 3.0F, 1.0F); },
         "37 fe ff ff 80 3e fe 21", 0, 1},
    };
    // Slope is in hundredths of a percent above -200 %: -3.5 gives 19650 = 0x4cc2. Rolling
    // resistance is in steps of 0.00005: 0.004 gives 80 = 0x50. In the user page 75 kg is 7500 =
    // 0x1d4c, and a wheel of 0.7 m is 70 cm = 0x46. The bike's 10 kg is 200 steps of 0.05 kg =
    // 0x0c8, with its lowest four bits in the upper half of byte 4 and the rest in byte 5. The
    // last byte is the gear ratio in steps of 0.03.
    for (const auto& c : cases) {
        const auto msg = c.build();
        // Stops here when no page was built, since the lines below read through the optional.
        ASSERT_TRUE(msg.has_value()) << c.what;
        EXPECT_EQ(hex(*msg), c.bytes) << c.what;
        EXPECT_EQ(msg->priority(), c.priority) << c.what;
        EXPECT_EQ(msg->mode(), c.mode) << c.what;
    }
}

// For this manufacturer the four control pages are not built without a deployment setting, and the
// empty optional tells the caller so. The user page is still built.
TEST_F(ANTPlusTrainerTest, ControlPagesNeedTheMakersControlByte)
{
    ANTPlusTrainer profile(facade());
    device->updateManufacturer(67, 0); // the maker's own trainer; no deployment setting here
    EXPECT_FALSE(profile.targetPowerMsg(250.0F).has_value());
    EXPECT_FALSE(profile.basicResistanceMsg(10.0F).has_value());
    EXPECT_FALSE(profile.windResistanceMsg(0.5F, 0.0F, 1.0F).has_value());
    EXPECT_FALSE(profile.trackResistanceMsg(1.0F, 0.004F).has_value());
    EXPECT_TRUE(profile.userConfigMsg(75.0F, 10.0F, 0.7F, 5.0F).has_value()); // carries no control byte
}

// Feeds raw pages in and compares the values passed on. Fields marked as not available must yield
// no value at all, not a zero or a huge number.
TEST_F(ANTPlusTrainerTest, DataPagesReportWhatIsAvailable)
{
    ANTPlusTrainer profile(facade());
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        Values expected;
    };
    // Numbers are low byte first. Speed is in mm/s: 0x208D = 8333 gives 8.333 m/s. Trainer power
    // has 12 bits, so 2C 01 is 0x12C = 300 W and 0xFFF means not available. Echoes are scaled
    // back: 75 half percents are 37.5 %, and 0x03E9 = 1001 quarter watts are 250.25 W. The top bit
    // of the page number only toggles, so 0x90 is read as page 0x10. A gear byte of 40 is a ratio
    // of 1.2 and gives gear 2; 41 already gives gear 3.
    const std::vector<Case> cases{
        {"general data", {0x10, 0x19, 0, 0, 0x8D, 0x20, 120, 0x24}, {{SENSOR_SPEED, 8.333F}, {SENSOR_HR, 120}}},
        {"general data, nothing available", {0x10, 0x19, 0, 0, 0xFF, 0xFF, 0xFF, 0x24}, {}},
        {"general data, toggle bit", {0x90, 0x19, 0, 0, 0xFF, 0xFF, 60, 0x24}, {{SENSOR_HR, 60}}},
        {"bike data", {0x15, 0, 0, 0, 90, 0xFA, 0x00, 0}, {{SENSOR_POWER, 250}, {SENSOR_CADENCE, 90}}},
        {"bike data, nothing available", {0x15, 0, 0, 0, 0xFF, 0xFF, 0x0F, 0}, {}},
        {"trainer data, 12-bit power",
         {0x19, 7, 85, 0x10, 0x27, 0x2C, 0x01, 0},
         {{SENSOR_POWER, 300}, {SENSOR_CADENCE, 85}}},
        {"trainer data, nothing available", {0x19, 7, 0xFF, 0x10, 0x27, 0xFF, 0x0F, 0}, {}},
        {"resistance echo", {0x30, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 75}, {{SENSOR_BASIC_RESISTANCE, 37.5F}}},
        {"resistance echo, not available", {0x30, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {}},
        {"target power echo", {0x31, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xE9, 0x03}, {{SENSOR_TARGET_POWER, 250.25F}}},
        {"gear ratio 1.2", {0x37, 0, 0, 0xFF, 0, 0, 0, 40}, {{SENSOR_REAR_GEAR, 2}}},
        {"gear ratio 1.23", {0x37, 0, 0, 0xFF, 0, 0, 0, 41}, {{SENSOR_REAR_GEAR, 3}}},
        {"gear ratio below the table", {0x37, 0, 0, 0xFF, 0, 0, 0, 1}, {{SENSOR_REAR_GEAR, 1}}},
        {"gear ratio above the table", {0x37, 0, 0, 0xFF, 0, 0, 0, 200}, {{SENSOR_REAR_GEAR, 15}}},
        {"settings page only logs", {0x11, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0}, {}},
        {"torque page only logs", {0x1A, 1, 2, 3, 4, 5, 6, 7}, {}},
        {"unknown page", {0x63, 1, 2, 3, 4, 5, 6, 7}, {}},
    };
    for (const auto& c : cases) {
        // The message starts with the channel, followed by the eight page bytes. It is padded to
        // 13 bytes so that index 12 can hold 0x11, the device type under which the trainer's
        // profile is looked up.
        std::vector<std::uint8_t> raw{0x00};
        raw.insert(raw.end(), c.bytes.begin(), c.bytes.end());
        raw.resize(13, 0);
        raw[12] = 0x11;
        profile.incomingAntMsg(ANTMsg(ANTMsg::kBroadcastData, raw.data(), static_cast<int>(raw.size())));
        expectValues(c.expected, c.what);
    }
}

TEST_F(ANTPlusTrainerTest, ProductPageSetsFirmwareAndSerial)
{
    ANTPlusTrainer profile(facade());
    // The serial number comes low byte first: 78 56 34 12 reads 0x12345678, printed high byte
    // first after two zero bytes. The third byte is 0xFF here, so the version has 0 after the dot.
    profile.incomingAntMsg(page({0x51, 0xFF, 0xFF, 0x05, 0x78, 0x56, 0x34, 0x12}));
    EXPECT_EQ(device->getFirmwareVersion(), "5.0");
    EXPECT_EQ(device->getSerialNumber(), "00-00-12-34-56-78");
    // With the third byte in use it becomes the part after the dot: 0x0C and 0x03 give 12.3.
    const ANTMsgTrainer other(page({0x51, 0xFF, 0x03, 0x0C, 0x01, 0x00, 0x00, 0xAB}));
    EXPECT_EQ(other.swVersion(), "12.3");
    EXPECT_EQ(other.productSerialText(), "00-00-ab-00-00-01");
}

// Covers input that arrives already decoded instead of as pages. Types a trainer does not report
// are dropped, and two-part values wait until both parts are there.
TEST_F(ANTPlusTrainerTest, DecodedValues)
{
    ANTPlusTrainer profile(facade());
    profile.incomingAntValue(int{SENSOR_POWER}, 180);
    profile.incomingAntValue(ANT_VALUE_CTF_OFFSET, 500); // not a trainer value
    profile.incomingAntValue(SENSOR_TARGET_POWER, 150.0F);
    profile.incomingAntValue(SENSOR_BATTERY, 80.0F); // not a trainer value
    expectValues({{SENSOR_POWER, 180}, {SENSOR_TARGET_POWER, 150}}, "sensor values");

    profile.incomingAntValue(ANT_VALUE_SW_MAIN, 4);
    EXPECT_EQ(device->getFirmwareVersion(), ""); // waits for the other half
    profile.incomingAntValue(ANT_VALUE_SW_SUPPLEMENTAL, 17);
    EXPECT_EQ(device->getFirmwareVersion(), "4.17");
    // This serial number has its top bit set and is negative as an int, so it must be printed by
    // its bits, not by its sign.
    profile.incomingAntValue(ANT_VALUE_SERIAL, static_cast<int>(0x89ABCDEFU));
    EXPECT_EQ(device->getSerialNumber(), "00-00-89-ab-cd-ef");
    profile.incomingAntValue(ANT_VALUE_MANUFACTURER, 1);
    EXPECT_EQ(device->manufacturer(), 0); // learned together with the model
    profile.incomingAntValue(ANT_VALUE_MODEL, 7);
    EXPECT_EQ(device->manufacturer(), 1);
    // The device has learned manufacturer 1, but the profile still reports 0 for itself.
    EXPECT_EQ(profile.manufacturer(), 0);
}

// Control and hand-over: an ANT trainer whose channel is connected, over a recording ANT stack,
// with the library's own profile factory.
class ANTPlusTrainerDeviceTest : public DeviceFixture {
public:
    // Brings the trainer to a connected channel and then empties both recordings, so each test
    // sees only what it causes itself.
    ANTPlusTrainerDeviceTest()
    {
        // The standard factory supplies the real profiles. Without it the hand-over to the Tacx
        // profile could not be tested.
        helper.setProfileFactory(&DevProfileFactory::standard());
        // The helper only borrows the stack; the fixture owns it as a member.
        helper.setProtocolStack(PROTOCOL_ANT, test::borrowed(stack));
        helper.setProtocolStatus(PROTOCOL_ANT, true);
        config.init();
        trainer = &antDevice(0x11, 0x1234, 0);
        trainer->showPresence(false);
        trainer->activate(true);
        settle();
        // This general data page has speed and heart rate marked as not available, so the trainer
        // is heard from without reporting a sensor value.
        trainer->incomingMsg(page({0x10, 0x19, 0, 0, 0xFF, 0xFF, 0xFF, 0x24}));
        settle();
        stack.take();
        events.clear();
    }
    ~ANTPlusTrainerDeviceTest() override
    {
        // Timers are stopped first, so that no queued work runs on a device being destroyed. The
        // devices have to be cleared by hand: the stack is a member of this class and would
        // otherwise go before the base fixture's devices.
        helper.cancelTimers();
        helper.stopTimers();
        devices.clear(); // before the stack they use
    }

    static ANTMsg page(std::initializer_list<std::uint8_t> bytes, int channel = 1)
    {
        // Same layout as in the decoding test, with the channel in front and 0x11 at index 12, but
        // on channel 1 by default.
        std::vector<std::uint8_t> raw{static_cast<std::uint8_t>(channel)};
        raw.insert(raw.end(), bytes);
        raw.resize(13, 0);
        raw[12] = 0x11;
        return {ANTMsg::kBroadcastData, raw.data(), static_cast<int>(raw.size())};
    }
    /// The pages sent to the trainer's channel since the last call, as hex text.
    std::vector<std::string> sent()
    {
        std::vector<std::string> pages;
        // Taking the lines empties the recording, so a test can also call sent() just to discard
        // earlier pages. Lines for other calls on the stack are skipped.
        for (const auto& line : stack.take()) {
            if (!line.starts_with("send ")) {
                continue;
            }
            std::istringstream in(line.substr(5));
            std::string id;
            std::string channel;
            in >> id >> channel;
            // After the id and the channel, at most eight tokens are kept, and anything after the
            // page is ignored. For example, "send 1 1 31 ff ..." gives "31 ff ...".
            std::string text;
            std::string token;
            for (int i = 0; i < 8 && in >> token; ++i) {
                text += (text.empty() ? "" : " ") + token;
            }
            pages.push_back(text);
        }
        return pages;
    }
    // Looks the profile up afresh on each call, since a manufacturer page can replace it. A
    // pointer kept from an earlier call may be the old one.
    std::shared_ptr<IANTProfile> profile() { return trainer->getProfile(0x11); }

    FakeAntStack stack;
    Device* trainer = nullptr;
};

TEST_F(ANTPlusTrainerDeviceTest, ConfigurationChangesSendTheirPages)
{
    // The shared pointer returned by profile() is gone after this statement. The plain pointer
    // stays usable because the device keeps its profile, and nothing in this test makes it hand
    // over.
    auto* fec = dynamic_cast<ANTPlusTrainer*>(profile().get());
    ASSERT_NE(fec, nullptr);
    fec->init();
    // Matches the control page test, where gear 20 is held at gear 15.
    EXPECT_EQ(trainer->gearsNumber(), 15);
    struct Case {
        const char* what;
        CommsConfigType type;
        float value;
        std::string page;
    };
    // Every value the pages carry is set first, so each change sends its whole page.
    config.setConfigValue(CONFIG_WIND_COEFFICIENT, 0.51F);
    config.setConfigValue(CONFIG_WIND_SPEED, -5.0F);
    config.setConfigValue(CONFIG_WIND_DRAFTING, 0.6F);
    config.setConfigValue(CONFIG_SLOPE, -3.5F);
    config.setConfigValue(CONFIG_TRACK_RESISTANCE, 0.004F);
    config.setConfigValue(CONFIG_USER_WEIGHT, 75.0F);
    config.setConfigValue(CONFIG_BIKE_WEIGHT, 10.0F);
    config.setConfigValue(CONFIG_WHEEL_DIAMETER, 0.7F);
    config.setConfigValue(CONFIG_REAR_GEAR, 5.0F);
    // Throws away the pages sent while setting up, so the first case finds only its own.
    sent();
    // The values equal those set above, so each case also shows that setting an unchanged value
    // sends the page again. A page that carries several settings is sent whole, with the others
    // taken from the configuration.
    const std::vector<Case> cases{
        {"target power", CONFIG_TARGET_POWER, 250.0F, "31 ff ff ff ff ff e8 03"},
        {"basic resistance", CONFIG_BASIC_RESISTANCE, 37.3F, "30 ff ff ff ff ff ff 4b"},
        {"wind speed resends the wind page", CONFIG_WIND_SPEED, -5.0F, "32 ff ff ff ff 33 6d 3c"},
        {"drafting resends the wind page", CONFIG_WIND_DRAFTING, 0.6F, "32 ff ff ff ff 33 6d 3c"},
        {"slope resends the track page", CONFIG_SLOPE, -3.5F, "33 ff ff ff ff c2 4c 50"},
        {"rolling resends the track page", CONFIG_TRACK_RESISTANCE, 0.004F, "33 ff ff ff ff c2 4c 50"},
        {"bike weight resends the user page", CONFIG_BIKE_WEIGHT, 10.0F, "37 4c 1d ff 80 0c 46 39"},
        {"rear gear resends the user page", CONFIG_REAR_GEAR, 5.0F, "37 4c 1d ff 80 0c 46 39"},
    };
    for (const auto& c : cases) {
        config.setConfigValue(c.type, c.value);
        settle();
        // Exactly one page per change: a duplicate or an extra page fails as well as a missing
        // one.
        EXPECT_EQ(sent(), std::vector<std::string>{c.page}) << c.what;
    }
}

TEST_F(ANTPlusTrainerDeviceTest, CalibrationRequest)
{
    auto* trainerProfile = dynamic_cast<ANTPlusTrainer*>(profile().get());
    ASSERT_NE(trainerProfile, nullptr);
    // The request is expected on the stack as soon as the call returns, so there is no settle()
    // before it is read.
    trainerProfile->calibrate();
    EXPECT_EQ(sent(), std::vector<std::string>{"01 c0 ff ff ff ff ff ff"});
}

TEST_F(ANTPlusTrainerDeviceTest, TrainerAskingForUserWeightGetsTheUserPage)
{
    config.setConfigValue(CONFIG_USER_WEIGHT, 75.0F);
    config.setConfigValue(CONFIG_BIKE_WEIGHT, 10.0F);
    config.setConfigValue(CONFIG_WHEEL_DIAMETER, 0.7F);
    config.setConfigValue(CONFIG_REAR_GEAR, 5.0F);
    settle();
    // The settings above may have sent the user page already. They are discarded, so the page
    // found later can only be the answer to the trainer.
    sent();
    events.clear();
    // Byte 6 is 0x40: its lower half holds the top four bits of the power, here 0, and the bit
    // above asks for the user configuration. Both have to be read from the same byte.
    trainer->incomingMsg(page({0x19, 7, 80, 0x10, 0x27, 0x00, 0x40, 0}));
    settle();
    EXPECT_EQ(sent(), std::vector<std::string>{"37 4c 1d ff 80 0c 46 39"});
    bool powerZero = false;
    for (const auto& line : events.events()) {
        // The text is matched as recorded: value type 1, which is power, followed by 0 with six
        // decimals.
        powerZero = powerZero || line.starts_with("value 1 0.000000 ");
    }
    EXPECT_TRUE(powerZero); // power 0 is still a value
}

// The last byte of page 0x36 holds one bit for each way of steering: 1 for basic resistance, 2 for
// target power, 4 for simulation. So 0x05 allows resistance and simulation but not power.
TEST_F(ANTPlusTrainerDeviceTest, CapabilitiesPageDecidesWhatTheTrainerTakes)
{
    struct Case {
        std::uint8_t flags;
        bool basic;
        bool power;
        bool simulation;
    };
    // All three pages go to the same device, so each must replace the answer of the one before,
    // both taking support away and giving it back.
    for (const Case c : {Case{0x07, true, true, true}, Case{0x02, false, true, false}, Case{0x05, true, false, true}}) {
        trainer->incomingMsg(page({0x36, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, c.flags}));
        EXPECT_EQ(trainer->supportsConfig(CONFIG_BASIC_RESISTANCE), c.basic) << int{c.flags};
        EXPECT_EQ(trainer->supportsConfig(CONFIG_TARGET_POWER), c.power) << int{c.flags};
        // These seven settings depend on the simulation bit together. Inside this loop the name
        // config means the setting, not the fixture's configuration.
        for (const auto config : {CONFIG_USER_WEIGHT, CONFIG_BIKE_WEIGHT, CONFIG_TRACK_RESISTANCE, CONFIG_SLOPE,
                                  CONFIG_WIND_COEFFICIENT, CONFIG_WIND_SPEED, CONFIG_WIND_DRAFTING}) {
            EXPECT_EQ(trainer->supportsConfig(config), c.simulation) << int{c.flags} << " " << config;
        }
    }
}

// A page naming manufacturer 89 must swap the general profile for the Tacx one, and repeats of
// that page must leave the new profile in place.
TEST_F(ANTPlusTrainerDeviceTest, TacxManufacturerPageHandsOverOnce)
{
    // Holding the old profile keeps its memory in use, so the new one cannot get the same address
    // and the comparison below is reliable.
    const auto before = profile();
    trainer->incomingMsg(page({0x50, 0xFF, 0xFF, 0x01, 89, 0, 0x0A, 0x0B}));
    settle();
    const auto tacx = profile();
    ASSERT_NE(dynamic_cast<TacxTrainer*>(tacx.get()), nullptr);
    EXPECT_NE(tacx, before);
    EXPECT_EQ(trainer->manufacturer(), 89); // the new profile handled the same page
    // The model number is sent low byte first: 0A 0B reads 0x0B0A.
    EXPECT_EQ(trainer->modelNumber(), 0x0B0A);
    trainer->incomingMsg(page({0x50, 0xFF, 0xFF, 0x01, 89, 0, 0x0A, 0x0B}));
    trainer->incomingMsg(page({0xD0, 0xFF, 0xFF, 0x01, 89, 0, 0x0A, 0x0B})); // toggle bit set
    settle();
    // Still the same object, so no further profile was made for the repeated pages. A second swap
    // would lose whatever the profile had learned.
    EXPECT_EQ(profile(), tacx);
    // The new profile steers the trainer.
    config.setConfigValue(CONFIG_TARGET_POWER, 250.0F);
    settle();
    // Only the last page counts here, because the hand-over may have sent pages of its own before
    // it.
    EXPECT_EQ(sent().back(), "31 ff ff ff ff ff e8 03");
}

TEST_F(ANTPlusTrainerDeviceTest, OtherManufacturersOnlyUpdateTheDevice)
{
    // 86 has no profile of its own in this library yet; 1 never has one.
    for (const int maker : {86, 1}) {
        // The maker is added to the device number, so each round works on a different device with
        // a profile of its own and learns nothing from the round before.
        trainer = &antDevice(0x11, 0x2000 + maker, 0);
        trainer->showPresence(false);
        trainer->activate(true);
        trainer->incomingMsg(page({0x50, 0xFF, 0xFF, 0x01, static_cast<std::uint8_t>(maker), 0, 3, 0}));
        settle();
        EXPECT_EQ(trainer->manufacturer(), maker);
        EXPECT_EQ(trainer->modelNumber(), 3);
        const auto current = profile();
        EXPECT_NE(dynamic_cast<ANTPlusTrainer*>(current.get()), nullptr) << maker;
        // Rules out the Tacx profile by itself, so the test does not depend on how the two profile
        // classes are related.
        EXPECT_EQ(dynamic_cast<TacxTrainer*>(current.get()), nullptr) << maker;
    }
}

} // namespace
} // namespace VXCommDeviceFramework::test
