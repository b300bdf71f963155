#include <algorithm>
#include <thread>

#include <fmt/format.h>

#include "ProfileFixture.h"
#include "profiles/DezedozMachine.h"

namespace VXCommDeviceFramework::test {
namespace {

using Values = std::vector<std::pair<int, float>>;

constexpr std::uint8_t kWriteIndicate = 0x08 | 0x20;

class DezedozMachineTest : public ProfileFixture {
public:
    DezedozMachineTest()
        : ProfileFixture({{kFtmsService, kFtmsControl, kWriteIndicate}, {kFtmsService, kBikeData, 0x10}})
    {
        native->takeWrites();
    }

    /// Every control-point write that left, paced as the device paces them, as hex text.
    std::vector<std::string> sent()
    {
        std::vector<std::string> lines;
        for (int i = 0; i < 8; ++i) {
            for (const auto& write : native->takeWrites()) {
                std::string line;
                for (const auto byte : write.bytes()) {
                    line += fmt::format("{}{:02X}", line.empty() ? "" : " ", byte);
                }
                lines.push_back(line);
            }
            advance(std::chrono::milliseconds{BtleWriteQueue::kPacing.count() + 10});
        }
        return lines;
    }

    void answer(DezedozMachine& profile, std::initializer_list<std::uint8_t> bytes)
    {
        profile.incomingBtleMsg(btle(CHAR_DEZEDOZ_MACHINE_CONTROL_POINT, bytes, SERVICE_DEZEDOZ_MACHINE));
    }
    void features(DezedozMachine& profile, std::uint32_t machine, std::uint32_t target)
    {
        auto b = [](std::uint32_t v, int i) { return static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF); };
        profile.incomingBtleMsg(
            btle(CHAR_DEZEDOZ_MACHINE_FEATURE, {b(machine, 0), b(machine, 1), b(machine, 2), b(machine, 3),
                                                b(target, 0), b(target, 1), b(target, 2), b(target, 3)}));
    }
};

TEST_F(DezedozMachineTest, ErgAfterTheControlHandshake)
{
    DezedozMachine profile(facade());
    profile.init();
    EXPECT_EQ(sent(), (std::vector<std::string>{"00"}));
    answer(profile, {0x80, 0x00, 0x01});
    EXPECT_EQ(sent(), (std::vector<std::string>{"07"}));
    config.setConfigValue(CONFIG_TARGET_POWER, 250.0F);
    profile.setTargetPower(&config);
    EXPECT_EQ(sent(), (std::vector<std::string>{"05 FA 00"}));
}

TEST_F(DezedozMachineTest, WheelCircumferenceBeforeStartWhenSupported)
{
    DezedozMachine profile(facade());
    features(profile, 0, 1U << 14);
    config.setConfigValue(CONFIG_WHEEL_DIAMETER, 0.7F);
    profile.init();
    answer(profile, {0x80, 0x00, 0x01});
    EXPECT_EQ(sent(), (std::vector<std::string>{"00", "12 E7 55"}));
    answer(profile, {0x80, 0x12, 0x03}); // even a refusal starts the trainer
    EXPECT_EQ(sent(), (std::vector<std::string>{"07"}));
}

TEST_F(DezedozMachineTest, CommandBytesFromConfiguration)
{
    struct Case {
        const char* what;
        std::vector<std::pair<CommsConfigType, float>> values;
        void (DezedozMachine::*setter)(UserConfig*);
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"power above range", {{CONFIG_TARGET_POWER, 6000}}, &DezedozMachine::setTargetPower, {"05 88 13"}},
        {"basic resistance", {{CONFIG_BASIC_RESISTANCE, 50}}, &DezedozMachine::setBasicResistance, {"04 F4 01"}},
        // Negative grades round half away from zero: -1 % is -100, not -99.
        {"slope -1 %",
         {{CONFIG_SLOPE, -1},
          {CONFIG_WIND_SPEED, 0},
          {CONFIG_TRACK_RESISTANCE, 0.004F},
          {CONFIG_WIND_COEFFICIENT, 0.3F}},
         &DezedozMachine::setSlope,
         {"11 00 00 9C FF 28 1E"}},
        {"slope 2.5 %", {{CONFIG_SLOPE, 2.5F}}, &DezedozMachine::setSlope, {"11 00 00 FA 00 28 1E"}},
        {"wind 40 m/s", {{CONFIG_WIND_SPEED, 40}}, &DezedozMachine::setWindSpeed, {"11 FF 7F FA 00 28 1E"}},
        {"wheel 0.7 m", {{CONFIG_WHEEL_DIAMETER, 0.7F}}, &DezedozMachine::setWheelDiameter, {"12 E7 55"}},
        {"user weight is not sent", {{CONFIG_USER_WEIGHT, 80}}, &DezedozMachine::setUserWeight, {}},
    };
    DezedozMachine profile(facade());
    for (const auto& c : cases) {
        for (const auto& [type, value] : c.values) {
            config.setConfigValue(type, value);
        }
        (profile.*c.setter)(&config);
        EXPECT_EQ(sent(), c.expected) << c.what;
    }
}

TEST_F(DezedozMachineTest, RangesBoundCommands)
{
    DezedozMachine profile(facade());
    profile.incomingBtleMsg(btle(CHAR_POWER_RANGE, {0x00, 0x00, 0xD0, 0x07}));
    config.setConfigValue(CONFIG_TARGET_POWER, 6000);
    profile.setTargetPower(&config);
    EXPECT_EQ(sent(), (std::vector<std::string>{"05 D0 07"}));
    // A maximum of 0 or below keeps the previous one; the minimum is always taken.
    profile.incomingBtleMsg(btle(CHAR_POWER_RANGE, {0x0A, 0x00, 0x00, 0x00}));
    profile.setTargetPower(&config);
    config.setConfigValue(CONFIG_TARGET_POWER, 1);
    profile.setTargetPower(&config);
    EXPECT_EQ(sent(), (std::vector<std::string>{"05 D0 07", "05 0A 00"}));
    // Resistance range 0..1000 widens the basic-resistance clamp to 10000.
    profile.incomingBtleMsg(btle(CHAR_RESISTANCE_RANGE, {0x00, 0x00, 0xE8, 0x03}));
    config.setConfigValue(CONFIG_BASIC_RESISTANCE, 500);
    profile.setBasicResistance(&config);
    EXPECT_EQ(sent(), (std::vector<std::string>{"04 88 13"}));
    // Inclination only with its feature, within the signed range.
    features(profile, 0, (1U << 1) | (1U << 13));
    profile.incomingBtleMsg(btle(CHAR_INCLINATION_RANGE, {0x38, 0xFF, 0xC8, 0x00})); // -200 .. 200
    config.setConfigValue(CONFIG_SLOPE, -30);
    profile.setSlope(&config);
    const auto slope = sent();
    ASSERT_EQ(slope.size(), 2U);
    EXPECT_EQ(slope[1], "03 38 FF");
}

TEST_F(DezedozMachineTest, TheModeInForceFollowsControlAndFeaturesInEitherOrderAndAfterAReset)
{
    // A target chosen while the trainer is set up found its features unknown (so it was not sent)
    // or its control not granted (so it was refused): it follows once both hold, in either order,
    // and again whenever control is granted anew.
    struct Case {
        const char* what;
        std::vector<std::pair<CommsConfigType, float>> values;
        std::uint32_t targets;
        bool featuresFirst;
        std::vector<std::string> expected; // after the request for control
    };
    const Case cases[] = {
        {"ERG, features first", {{CONFIG_TARGET_POWER, 250}}, 1U << 3, true, {"07", "05 FA 00"}},
        {"ERG, control first", {{CONFIG_TARGET_POWER, 250}}, 1U << 3, false, {"07", "05 FA 00"}},
        {"resistance", {{CONFIG_BASIC_RESISTANCE, 50}}, 1U << 2, false, {"07", "04 F4 01"}},
        // Each simulation item makes its command, as a change of it does; they wait behind the
        // start command and coalesce into one write.
        {"simulation",
         {{CONFIG_WIND_SPEED, 0},
          {CONFIG_TRACK_RESISTANCE, 0.004F},
          {CONFIG_WIND_COEFFICIENT, 0.3F},
          {CONFIG_SLOPE, 2.5F}},
         1U << 13,
         true,
         {"07", "11 00 00 FA 00 28 1E"}},
        {"a target the trainer lacks is not sent", {{CONFIG_TARGET_POWER, 250}}, 1U << 13, true, {"07"}},
    };
    for (const auto& c : cases) {
        DezedozMachine profile(facade());
        for (const auto& [type, value] : c.values) {
            config.setConfigValue(type, value);
        }
        if (c.featuresFirst) {
            features(profile, 0, c.targets);
        }
        profile.init();
        EXPECT_EQ(sent(), (std::vector<std::string>{"00"})) << c.what;
        // The timer thread takes up what the grant sets off before the clock moves on, as it does
        // long before a trainer's answer could free the control point.
        answer(profile, {0x80, 0x00, 0x01});
        settle();
        auto lines = sent();
        if (!c.featuresFirst) {
            features(profile, 0, c.targets);
            const auto later = sent();
            lines.insert(lines.end(), later.begin(), later.end());
        }
        EXPECT_EQ(lines, c.expected) << c.what;
        // A trainer that was reset has forgotten it: it follows the next grant.
        profile.incomingBtleMsg(btle(CHAR_DEZEDOZ_MACHINE_STATUS, {0x01}));
        EXPECT_EQ(sent(), (std::vector<std::string>{"00"})) << c.what;
        answer(profile, {0x80, 0x00, 0x01});
        settle();
        EXPECT_EQ(sent(), c.expected) << c.what;
    }
}

TEST_F(DezedozMachineTest, ANewTargetRestartsThePowerAverageWhetherChosenOrResentAfterAGrant)
{
    // The trainer holds a new target at once: the power shown is not averaged with the watts of the
    // old one, whether the rider chose the target or the trainer got it again after a reset.
    const auto power = [this](DezedozMachine& profile, std::uint8_t watts) {
        profile.incomingBtleMsg(btle(CHAR_INDOOR_BIKE_DATA, {0x41, 0x00, watts, 0x00}));
    };
    for (const bool resent : {false, true}) {
        const char* what = resent ? "resent after a reset" : "chosen";
        DezedozMachine profile(facade());
        features(profile, 0, 1U << 3);
        config.setConfigValue(CONFIG_TARGET_POWER, 200);
        profile.init();
        answer(profile, {0x80, 0x00, 0x01});
        sent();
        forgetAverages();
        power(profile, 200);
        config.setConfigValue(CONFIG_TARGET_POWER, 100);
        if (resent) {
            profile.incomingBtleMsg(btle(CHAR_DEZEDOZ_MACHINE_STATUS, {0x01}));
            answer(profile, {0x80, 0x00, 0x01});
        } else {
            device->sendConfig(profile, CONFIG_TARGET_POWER);
        }
        settle();
        power(profile, 100);
        EXPECT_EQ(takeValues(), (Values{{SENSOR_POWER, 200}, {SENSOR_POWER, 100}})) << what;
        const auto lines = sent();
        EXPECT_NE(std::ranges::find(lines, "05 64 00"), lines.end()) << what;
    }
}

TEST_F(DezedozMachineTest, IndoorBikeData)
{
    DezedozMachine profile(facade());
    struct Case {
        const char* what;
        std::initializer_list<std::uint8_t> bytes;
        Values expected;
    };
    const Case cases[] = {
        {"speed cadence power",
         {0x44, 0x00, 0xA0, 0x0F, 0xB4, 0x00, 0xC8, 0x00},
         {{SENSOR_SPEED, 4000.0F / 360.0F}, {SENSOR_CADENCE, 90}, {SENSOR_POWER, 200}}},
        {"no speed: cadence at offset 2", {0x05, 0x00, 0xB4, 0x00}, {{SENSOR_CADENCE, 90}}},
        {"power is signed", {0x41, 0x00, 0xF6, 0xFF}, {{SENSOR_POWER, -10}}},
        {"heart rate after resistance and power",
         {0x61, 0x02, 0x10, 0x00, 0x64, 0x00, 0x8C},
         {{SENSOR_POWER, 100}, {SENSOR_HR, 140}}},
        {"cut short: nothing past the end", {0x44, 0x00, 0xA0, 0x0F, 0xB4}, {{SENSOR_SPEED, 4000.0F / 360.0F}}},
    };
    for (const auto& c : cases) {
        forgetAverages();
        profile.incomingBtleMsg(btle(CHAR_INDOOR_BIKE_DATA, c.bytes));
        const auto values = takeValues();
        ASSERT_EQ(values.size(), c.expected.size()) << c.what;
        for (std::size_t i = 0; i < values.size(); ++i) {
            EXPECT_EQ(values[i].first, c.expected[i].first) << c.what;
            EXPECT_NEAR(values[i].second, c.expected[i].second, 0.01) << c.what;
        }
    }
}

TEST_F(DezedozMachineTest, FeaturesDecideWhatCanBeControlled)
{
    DezedozMachine profile(facade());
    EXPECT_FALSE(profile.canBtleControlConfig(CONFIG_TARGET_POWER));
    features(profile, (1U << 1) | (1U << 14), (1U << 3) | (1U << 13));
    EXPECT_TRUE(profile.canBtleControlConfig(CONFIG_TARGET_POWER));
    EXPECT_TRUE(profile.canBtleControlConfig(CONFIG_SLOPE));
    EXPECT_FALSE(profile.canBtleControlConfig(CONFIG_BASIC_RESISTANCE));
    EXPECT_FALSE(profile.canBtleControlConfig(CONFIG_WHEEL_DIAMETER));
    EXPECT_FALSE(profile.canBtleControlConfig(CONFIG_USER_WEIGHT));
    const Values expected{{SENSOR_CADENCE, 0}, {SENSOR_POWER, 0}};
    EXPECT_EQ(takeValues(), expected);
}

TEST_F(DezedozMachineTest, RefusedControlIsRetriedWithBoundedBackOff)
{
    DezedozMachine profile(facade());
    profile.init();
    EXPECT_EQ(sent(), (std::vector<std::string>{"00"}));
    answer(profile, {0x80, 0x00, 0x05});
    // Not at once: the first retry waits half a second on the library clock.
    EXPECT_TRUE(native->takeWrites().empty());
    EXPECT_EQ(sent(), (std::vector<std::string>{"00"}));
    // Later refusals wait longer, up to the longest delay, and stop after the bound.
    int retries = 1;
    for (int i = 0; i < 20; ++i) {
        answer(profile, {0x80, 0x00, 0x05});
        clock->advance(DezedozMachine::kLongestRetryDelay);
        settle();
        retries += static_cast<int>(sent().size());
    }
    EXPECT_EQ(retries, DezedozMachine::kMaxControlRetries);
    // A reset starts again at once.
    profile.incomingBtleMsg(btle(CHAR_DEZEDOZ_MACHINE_STATUS, {0x01}));
    EXPECT_EQ(sent(), (std::vector<std::string>{"00"}));
    answer(profile, {0x80, 0x00, 0x01});
    EXPECT_EQ(sent(), (std::vector<std::string>{"07"}));
}

TEST_F(DezedozMachineTest, PermissionLostRequestsControlAgain)
{
    DezedozMachine profile(facade());
    profile.incomingBtleMsg(btle(CHAR_DEZEDOZ_MACHINE_STATUS, {0xFF}));
    EXPECT_EQ(sent(), (std::vector<std::string>{"00"}));
    answer(profile, {0x80, 0x05, 0x09}); // a failed command is only logged
    EXPECT_TRUE(sent().empty());
}

TEST_F(DezedozMachineTest, PendingRetryDiesWithTheProfile)
{
    {
        DezedozMachine profile(facade());
        profile.init();
        answer(profile, {0x80, 0x00, 0x05});
        sent();
    }
    native->takeWrites();
    clock->advance(std::chrono::seconds{10});
    settle();
    EXPECT_TRUE(sent().empty());
}

TEST_F(DezedozMachineTest, RefusalsAndRestartsFromTwoThreadsKeepTheRetryBookkeepingWhole)
{
    // Refusals arrive on the Bluetooth thread while the device thread restarts the handshake; the
    // retry count and timer are shared between them (a race detector sees any unguarded access).
    DezedozMachine profile(facade());
    std::thread bluetooth([&] {
        for (int i = 0; i < 200; ++i) {
            answer(profile, {0x80, 0x00, 0x05});
        }
    });
    for (int i = 0; i < 200; ++i) {
        profile.init();
    }
    bluetooth.join();
    native->takeWrites();
    settle();
    native->takeWrites();
    answer(profile, {0x80, 0x00, 0x01});
    const auto lines = sent();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "07");
    // Granted: no retry is left behind to ask again.
    clock->advance(DezedozMachine::kLongestRetryDelay);
    settle();
    EXPECT_TRUE(sent().empty());
}

TEST(DezedozMachineStatusTest, StatusNames)
{
    EXPECT_EQ(DezedozMachine::statusName(5), "Control not permitted");
    EXPECT_EQ(DezedozMachine::statusName(9), "Status: 9");
}

} // namespace
} // namespace VXCommDeviceFramework::test
