#include "DevProfileFactory.h"
#include "VendorFixture.h"
#include "profiles/Technogym.h"

namespace VXCommDeviceFramework::test {
namespace {

using Lines = std::vector<std::string>;

const std::string kTechnogymService = "{a913bfc0-929e-11e5-b928-0002a5d5c51b}";
const std::string kTechnogymSimulation = "{58094966-498c-470d-8051-37e617a13895}";

class TechnogymTest : public VendorFixture {
public:
    TechnogymTest() : VendorFixture({{kTechnogymService, kTechnogymSimulation, kWriteWithResponse}})
    {
        configure({{CONFIG_USER_WEIGHT, 75.0F}, {CONFIG_BIKE_WEIGHT, 10.0F}, {CONFIG_SLOPE, 0.0F}});
    }
    Technogym profile{facade()};
};

TEST_F(TechnogymTest, CommandsFollowTheirByteTable)
{
    struct Case {
        const char* what;
        CommsConfigType type;
        float value;
        void (Technogym::*setter)(UserConfig*);
        Lines expected;
    };
    const std::vector<Case> cases{
        {"target power", CONFIG_TARGET_POWER, 200.0F, &Technogym::setTargetPower, {"00 01 C8 00"}},
        {"target power beyond its field", CONFIG_TARGET_POWER, 70000.0F, &Technogym::setTargetPower, {"00 01 FF FF"}},
        {"rider weight on the flat", CONFIG_USER_WEIGHT, 75.0F, &Technogym::setUserWeight, {"09 01 00 00 52 03"}},
        {"bike weight sends the same", CONFIG_BIKE_WEIGHT, 10.0F, &Technogym::setBikeWeigth, {"09 01 00 00 52 03"}},
        {"wheel 0.7 m on the flat", CONFIG_WHEEL_DIAMETER, 0.7F, &Technogym::setWheelDiameter, {"11 01 00 00 14 01"}},
        {"slope 5 %", CONFIG_SLOPE, 5.0F, &Technogym::setSlope, {"01 01 32 00"}},
        // Half away from zero: -25 stays -25.
        {"slope -2.5 %", CONFIG_SLOPE, -2.5F, &Technogym::setSlope, {"01 01 E7 FF"}},
        {"slope 4 %", CONFIG_SLOPE, 4.0F, &Technogym::setSlope, {"01 01 28 00"}},
        {"wind 3 m/s at 4 %", CONFIG_WIND_SPEED, 3.0F, &Technogym::setWindSpeed, {"81 01 28 00 1E"}},
        {"tail wind stays signed", CONFIG_WIND_SPEED, -3.0F, &Technogym::setWindSpeed, {"81 01 28 00 E2"}},
        {"wind beyond its byte", CONFIG_WIND_SPEED, 20.0F, &Technogym::setWindSpeed, {"81 01 28 00 7F"}},
        {"rolling", CONFIG_TRACK_RESISTANCE, 0.004F, &Technogym::setRollingCoefficent, {"21 01 28 00 04"}},
        {"wind coefficient", CONFIG_WIND_COEFFICIENT, 0.51F, &Technogym::setAerodynamicCoefficent, {"41 01 28 00 33"}},
        {"wind coefficient beyond its byte",
         CONFIG_WIND_COEFFICIENT,
         3.0F,
         &Technogym::setAerodynamicCoefficent,
         {"41 01 28 00 FF"}},
        {"basic resistance", CONFIG_BASIC_RESISTANCE, 30.0F, &Technogym::setBasicResistance, {}},
        {"drafting", CONFIG_WIND_DRAFTING, 0.5F, &Technogym::setDraftingFactor, {}},
    };
    for (const auto& c : cases) {
        config.setConfigValue(c.type, c.value);
        written();
        (profile.*c.setter)(&config);
        EXPECT_EQ(written(), c.expected) << c.what;
    }
}

TEST_F(TechnogymTest, ConfigurationsItTakesAndFactory)
{
    for (int type = CONFIG_TARGET_POWER; type <= CONFIG_FRONT_GEAR; ++type) {
        const auto config = static_cast<CommsConfigType>(type);
        const bool refused =
            config == CONFIG_BASIC_RESISTANCE || config == CONFIG_WIND_DRAFTING || config == CONFIG_GEAR_RATIO;
        EXPECT_EQ(profile.canBtleControlConfig(config), !refused) << type;
    }
    const auto kind = DevProfileFactory::getBTLEProfileId(SERVICE_TECHNOGYM, CHAR_TECHNOGYM_SIMULATION);
    const auto built = DevProfileFactory::standard().createBtleProfile(kind, facade());
    EXPECT_NE(dynamic_cast<Technogym*>(built.get()), nullptr);
    const std::vector<std::uint8_t> bytes{0x01, 0x02};
    profile.incomingBtleMsg(BTLEMsg(SERVICE_TECHNOGYM, CHAR_TECHNOGYM_SIMULATION, bytes.data(), 2, false));
    EXPECT_TRUE(written().empty());
}

} // namespace
} // namespace VXCommDeviceFramework::test
