#include <sstream>

#include "DevProfileFactory.h"
#include "VendorFixture.h"
#include "profiles/AntMsgVexloCorsa.h"
#include "profiles/VexloCorsaTrainer.h"
#include "support/Borrowed.h"
#include "support/FakeAntStack.h"

namespace VXCommDeviceFramework::test {
namespace {

using Lines = std::vector<std::string>;
using Values = std::vector<std::pair<int, float>>;

/// A Corsa found on the maker's private network, over a recording ANT stack and the library's
/// own factory; this suite's own guard and secret byte.
class VexloCorsaTrainerTest : public DeviceFixture {
public:
    VexloCorsaTrainerTest()
    {
        helper.setProfileFactory(&DevProfileFactory::standard());
        helper.setProtocolStack(PROTOCOL_ANT, test::borrowed(stack));
        helper.setProtocolStatus(PROTOCOL_ANT, true);
        MakerSecrets secrets;
        secrets.secretByte = 0x5A;
        secrets.maintenanceGuard = std::array<std::uint8_t, 3>{0x0A, 0x0B, 0x0C};
        helper.setMakerSecrets(secrets);
        config.init();
        trainer = &antDevice(0x28, 0x4321, 1);
        trainer->showPresence(false);
        trainer->activate(true);
        settle();
        trainer->incomingMsg(page({0x09, 0, 0, 0, 0, 0, 0, 0}));
        settle();
        stack.take();
        events.clear();
    }
    ~VexloCorsaTrainerTest() override
    {
        helper.cancelTimers();
        helper.stopTimers();
        devices.clear();
    }
    static ANTMsg page(std::initializer_list<std::uint8_t> bytes) { return broadcastPage(0x28, bytes); }
    /// Pages sent since the last call: the 8 bytes of each, in hexadecimal.
    Lines sent() { return stack.takeSentPages(); }
    Values takeValues()
    {
        Values values;
        for (const auto& line : events.events()) {
            std::istringstream in(line);
            std::string kind;
            int type = 0;
            float value = 0;
            if (in >> kind >> type >> value && kind == "value") {
                values.emplace_back(type, value);
            }
        }
        events.clear();
        return values;
    }

    FakeAntStack stack;
    Device* trainer = nullptr;
};

TEST_F(VexloCorsaTrainerTest, SimulationPagesCarryTheGuardAndBigEndianValues)
{
    auto* corsa = dynamic_cast<VexloCorsaTrainer*>(trainer->getProfile(0x28).get());
    ASSERT_NE(corsa, nullptr);
    EXPECT_EQ(trainer->manufacturer(), 67);
    EXPECT_EQ(trainer->modelNumber(), 17);
    EXPECT_EQ(corsa->period(), 8100);
    struct Case {
        const char* what;
        CommsConfigType type;
        float value;
        void (VexloCorsaTrainer::*setter)(UserConfig*);
        Lines expected;
    };
    config.setConfigValue(CONFIG_USER_WEIGHT, 75.4F);
    config.setConfigValue(CONFIG_TRACK_RESISTANCE, 0.004F);
    stack.take();
    const std::vector<Case> cases{
        // The slope is held at +-20 %, rounded to whole percent (0.5 added, cut toward zero),
        // then sent in 0.01 % units.
        {"slope -3.6 %", CONFIG_SLOPE, -3.6F, &VexloCorsaTrainer::setSlope, {"04 0a 0b 0c 01 01 2c 00"}},
        {"slope -3.4 %", CONFIG_SLOPE, -3.4F, &VexloCorsaTrainer::setSlope, {"04 0a 0b 0c 01 00 c8 00"}},
        {"slope 3.6 %", CONFIG_SLOPE, 3.6F, &VexloCorsaTrainer::setSlope, {"04 0a 0b 0c 00 01 90 00"}},
        {"slope -0.4 % is level", CONFIG_SLOPE, -0.4F, &VexloCorsaTrainer::setSlope, {"04 0a 0b 0c 00 00 00 00"}},
        {"slope 27 % held at 20", CONFIG_SLOPE, 27.0F, &VexloCorsaTrainer::setSlope, {"04 0a 0b 0c 00 07 d0 00"}},
        {"wind 5 m/s", CONFIG_WIND_SPEED, 5.0F, &VexloCorsaTrainer::setWindSpeed, {"06 0a 0b 0c 00 00 12 00"}},
        {"wind -2.5 m/s (-9 km/h)",
         CONFIG_WIND_SPEED,
         -2.5F,
         &VexloCorsaTrainer::setWindSpeed,
         {"06 0a 0b 0c 01 00 09 00"}},
        {"drafting 0.5 on its own page",
         CONFIG_WIND_DRAFTING,
         0.5F,
         &VexloCorsaTrainer::setDraftingFactor,
         {"07 0a 0b 0c 01 f4 00 00"}},
        {"rolling 0.004",
         CONFIG_TRACK_RESISTANCE,
         0.004F,
         &VexloCorsaTrainer::setRollingCoefficent,
         {"05 0a 0b 0c 00 04 00 00"}},
        {"weights 75.4 + 9.8 kg",
         CONFIG_BIKE_WEIGHT,
         9.8F,
         &VexloCorsaTrainer::setBikeWeigth,
         {"03 0a 0b 0c 55 00 00 00"}},
        {"weight beyond its byte is held",
         CONFIG_USER_WEIGHT,
         400.0F,
         &VexloCorsaTrainer::setUserWeight,
         {"03 0a 0b 0c ff 00 00 00"}},
    };
    for (const auto& c : cases) {
        config.setConfigValue(c.type, c.value);
        settle();
        stack.take();
        (corsa->*c.setter)(&config);
        EXPECT_EQ(sent(), c.expected) << c.what;
    }
    config.setConfigValue(CONFIG_BASIC_RESISTANCE, 30.0F);
    settle();
    EXPECT_EQ(sent(), Lines{"30 5a ff ff ff ff ff 3c"}) << "resistance through the maker's private profile";

    helper.setMakerSecrets(MakerSecrets{});
    corsa->setSlope(&config);
    EXPECT_TRUE(sent().empty()) << "no guard, no page";
}

TEST_F(VexloCorsaTrainerTest, PagesReportValuesAndIdentity)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        Values expected;
    };
    const std::vector<Case> cases{
        {"speed 30 km/h", {0x02, 0, 0, 0, 0x01, 0x2C, 0, 0}, {{SENSOR_SPEED, 8.333F}}},
        {"toggled speed page", {0x82, 0, 0, 0, 0x01, 0x2C, 0, 0}, {{SENSOR_SPEED, 8.333F}}},
        {"cadence", {0x04, 0, 0, 0, 85, 0, 0, 0}, {{SENSOR_CADENCE, 85.0F}}},
        {"power 200 W", {0x07, 0, 0, 0, 0x07, 0xD0, 0, 0}, {{SENSOR_POWER, 200.0F}}},
        {"page 9 ignored", {0x09, 1, 2, 3, 4, 5, 6, 7}, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> raw{0x01};
        raw.insert(raw.end(), c.bytes.begin(), c.bytes.end());
        raw.resize(13, 0);
        raw[12] = 0x28;
        trainer->incomingMsg(ANTMsg(ANTMsg::kBroadcastData, raw.data(), static_cast<int>(raw.size())));
        settle();
        const auto values = takeValues();
        ASSERT_EQ(values.size(), c.expected.size()) << c.what;
        for (std::size_t i = 0; i < values.size(); ++i) {
            EXPECT_EQ(values[i].first, c.expected[i].first) << c.what;
            EXPECT_NEAR(values[i].second, c.expected[i].second, 0.01) << c.what;
        }
        advance(std::chrono::seconds{4});
        events.clear();
    }
    trainer->incomingMsg(page({0x10, 0, 0, 0, '0', '2', '1', '5'}));
    trainer->incomingMsg(page({0x51, 0, 0, 0, 0x78, 0x56, 0x34, 0x12}));
    settle();
    EXPECT_EQ(trainer->getFirmwareVersion(), "2.15");
    EXPECT_EQ(trainer->getSerialNumber(), "00-00-00-12-34-56-78");
    EXPECT_EQ(AntMsgVexloCorsa(page({0x10, 0, 0, 0, '0', '1', '0', '7'})).version(), "1.7");
    EXPECT_EQ(AntMsgVexloCorsa(page({0x10, 0, 0, 0, 'A', '0', '0', '0'})).version(), "170.0");
    trainer->incomingMsg(page({0x50, 0xFF, 0xFF, 0x01, 0x43, 0x00, 0x11, 0x00}));
    settle();
    EXPECT_NE(dynamic_cast<VexloCorsaTrainer*>(trainer->getProfile(0x28).get()), nullptr);
}

} // namespace
} // namespace VXCommDeviceFramework::test
