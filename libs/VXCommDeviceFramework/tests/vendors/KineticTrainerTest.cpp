#include "DevProfileFactory.h"
#include "VendorFixture.h"
#include "profiles/BTLEMsgKinetic.h"
#include "profiles/KineticTrainer.h"

namespace VXCommDeviceFramework::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

const std::string kKineticService = "{e9410200-b434-446b-b5cc-36592fc4c724}";
const std::string kKineticPower = "{e9410201-b434-446b-b5cc-36592fc4c724}";
const std::string kKineticControl = "{e9410203-b434-446b-b5cc-36592fc4c724}";

/// This suite's own table and mask (never the trainer's): each entry is its index plus one.
MakerSecrets suiteSecrets()
{
    MakerSecrets secrets;
    std::array<std::uint8_t, 256> table{};
    for (std::size_t i = 0; i < table.size(); ++i) {
        table[i] = static_cast<std::uint8_t>((i + 1) & 0xFF);
    }
    secrets.kineticCipherTable = table;
    secrets.kineticSeedMask = 0x3C;
    return secrets;
}

BTLEMsgKinetic::Cipher suiteCipher()
{
    return *BTLEMsgKinetic::Cipher::from(suiteSecrets());
}

class KineticTrainerTest : public VendorFixture {
public:
    KineticTrainerTest()
        : VendorFixture(
              {{kKineticService, kKineticControl, kWriteWithoutResponse}, {kKineticService, kKineticPower, kNotifies}})
    {
        helper.setMakerSecrets(suiteSecrets());
        configure({{CONFIG_USER_WEIGHT, 75.0F},
                   {CONFIG_BIKE_WEIGHT, 10.0F},
                   {CONFIG_TRACK_RESISTANCE, 0.004F},
                   {CONFIG_WIND_COEFFICIENT, 0.3F},
                   {CONFIG_SLOPE, 4.8F},
                   {CONFIG_WIND_SPEED, 0.0F}});
    }
    /// The commands written since the last call, descrambled, without their seed byte.
    std::vector<std::string> plainWritten()
    {
        std::vector<std::string> lines;
        for (const auto& write : writes()) {
            Bytes bytes(write.bytes().begin(), write.bytes().end());
            BTLEMsgKinetic::descramble(bytes, suiteCipher());
            lines.push_back(hexBytes(std::span(bytes).first(bytes.size() - 1)));
        }
        return lines;
    }
    /// A notification carrying `plain` (its last byte the seed), scrambled as the trainer does.
    void receive(Bytes plain)
    {
        BTLEMsgKinetic::scramble(plain, suiteCipher());
        profile.incomingBtleMsg(
            BTLEMsg(SERVICE_KINETIC, CHAR_KINETIC_POWER, plain.data(), static_cast<int>(plain.size()), false));
    }
    float last(CommsSensorType type, const std::vector<std::pair<int, float>>& values)
    {
        float found = -1.0F;
        for (const auto& [kind, value] : values) {
            if (kind == type) {
                found = value;
            }
        }
        return found;
    }

    KineticTrainer profile{facade()};
};

TEST(KineticCipher, ScramblesFromTheSeedAndChainsOnScrambledBytes)
{
    MakerSecrets secrets = suiteSecrets();
    secrets.kineticSeedMask = 0x00;
    const auto cipher = *BTLEMsgKinetic::Cipher::from(secrets);
    // idx 0x10 -> 0x11; then each key comes from the byte just scrambled.
    Bytes command{0x00, 0x00, 0x00, 0xFA, 0x10};
    BTLEMsgKinetic::scramble(command, cipher);
    EXPECT_EQ(hexBytes(command), "11 12 13 EE 10");
    BTLEMsgKinetic::descramble(command, cipher);
    EXPECT_EQ(hexBytes(command), "00 00 00 FA 10");

    // Round trips for every seed, with the mask in use; the seed stays plain.
    for (int seed = 0; seed < 256; ++seed) {
        Bytes bytes{
            0x00, 0x03, 0x00, 0x55, 0x00, 0x28, 0x01, 0x2C, 0x01, 0xE0, 0xFE, 0xD4, static_cast<std::uint8_t>(seed)};
        const Bytes plain = bytes;
        BTLEMsgKinetic::scramble(bytes, suiteCipher());
        EXPECT_EQ(bytes.back(), seed);
        BTLEMsgKinetic::descramble(bytes, suiteCipher());
        ASSERT_EQ(bytes, plain) << seed;
    }

    Bytes single{0x42};
    BTLEMsgKinetic::descramble(single, suiteCipher());
    EXPECT_EQ(single, Bytes{0x42}) << "a one-byte message is not descrambled";
    EXPECT_FALSE(BTLEMsgKinetic::Cipher::from(MakerSecrets{}).has_value());
    MakerSecrets maskOnly;
    maskOnly.kineticSeedMask = 1;
    EXPECT_FALSE(BTLEMsgKinetic::Cipher::from(maskOnly).has_value());
}

TEST_F(KineticTrainerTest, CommandsFollowTheirByteTable)
{
    struct Case {
        const char* what;
        CommsConfigType type;
        float value;
        void (KineticTrainer::*setter)(UserConfig*);
        std::vector<std::string> expected;
    };
    // 85 kg and 4 % as they are; rolling 0.004 and wind coefficient 0.3 are truncated to 0 (no
    // scaling).
    const std::string simulation = "00 03 00 55 00 00 00 00 00 04 00 00";
    const std::vector<Case> cases{
        {"target power truncated", CONFIG_TARGET_POWER, 250.9F, &KineticTrainer::setTargetPower, {"00 00 00 FA"}},
        {"target power beyond its field",
         CONFIG_TARGET_POWER,
         70000.0F,
         &KineticTrainer::setTargetPower,
         {"00 00 FF FF"}},
        {"negative target power", CONFIG_TARGET_POWER, -5.0F, &KineticTrainer::setTargetPower, {"00 00 00 00"}},
        {"basic resistance 50 %", CONFIG_BASIC_RESISTANCE, 50.0F, &KineticTrainer::setBasicResistance, {"00 02 7F FF"}},
        {"basic resistance beyond its field",
         CONFIG_BASIC_RESISTANCE,
         150.0F,
         &KineticTrainer::setBasicResistance,
         {"00 02 FF FF"}},
        {"slope", CONFIG_SLOPE, 4.8F, &KineticTrainer::setSlope, {simulation}},
        {"rider weight", CONFIG_USER_WEIGHT, 75.0F, &KineticTrainer::setUserWeight, {simulation}},
        {"bike weight", CONFIG_BIKE_WEIGHT, 10.0F, &KineticTrainer::setBikeWeigth, {simulation}},
        {"rolling", CONFIG_TRACK_RESISTANCE, 0.004F, &KineticTrainer::setRollingCoefficent, {simulation}},
        {"drafting", CONFIG_WIND_DRAFTING, 0.5F, &KineticTrainer::setDraftingFactor, {simulation}},
        {"wind coefficient", CONFIG_WIND_COEFFICIENT, 0.3F, &KineticTrainer::setAerodynamicCoefficent, {simulation}},
        {"tail wind stays signed",
         CONFIG_WIND_SPEED,
         -3.0F,
         &KineticTrainer::setWindSpeed,
         {"00 03 00 55 00 00 00 00 00 04 FF FD"}},
        {"downhill truncated toward zero",
         CONFIG_SLOPE,
         -2.5F,
         &KineticTrainer::setSlope,
         {"00 03 00 55 00 00 00 00 FF FE FF FD"}},
        {"grade beyond its field",
         CONFIG_SLOPE,
         40000.0F,
         &KineticTrainer::setSlope,
         {"00 03 00 55 00 00 00 00 7F FF FF FD"}},
        {"total mass truncated",
         CONFIG_USER_WEIGHT,
         75.9F,
         &KineticTrainer::setUserWeight,
         {"00 03 00 55 00 00 00 00 7F FF FF FD"}},
        {"whole coefficients go as they are",
         CONFIG_WIND_COEFFICIENT,
         2.7F,
         &KineticTrainer::setAerodynamicCoefficent,
         {"00 03 00 55 00 00 00 02 7F FF FF FD"}},
        {"wheel", CONFIG_WHEEL_DIAMETER, 0.7F, &KineticTrainer::setWheelDiameter, {}},
        {"gear ratio", CONFIG_GEAR_RATIO, 2.0F, &KineticTrainer::setGearRatio, {}},
    };
    for (const auto& c : cases) {
        config.setConfigValue(c.type, c.value);
        written();
        (profile.*c.setter)(&config);
        EXPECT_EQ(plainWritten(), c.expected) << c.what;
    }
}

TEST_F(KineticTrainerTest, NotificationsAreDescrambledIntoPowerCadenceAndSpeed)
{
    struct Case {
        const char* what;
        Bytes plain;
        float power;
        float cadence;
        float speed;
    };
    const std::vector<Case> cases{
        {"18 bytes: speed from bytes 13-16",
         {0x00, 0x00, 0x10, 0x00, 0xC8, 0x00, 0xCB, 0x00, 0x00, 0x00, 0x61, 0xA8, 0x5A, 0x00, 0x00, 0x75, 0x30, 0x77},
         200.0F,
         90.0F,
         30.0F / 3.6F},
        {"17 bytes: speed from the roller period",
         {0x00, 0x00, 0x10, 0x00, 0x96, 0x00, 0xCB, 0x00, 0x00, 0x00, 0x61, 0xA8, 0x50, 0x00, 0x00, 0x75, 0x12},
         150.0F,
         80.0F,
         6107.256F / 203.0F / 3.6F},
        {"17 bytes: a roller standing still",
         {0x00, 0x00, 0x10, 0x00, 0x64, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x61, 0xA8, 0x46, 0x00, 0x00, 0x75, 0x34},
         100.0F,
         70.0F,
         0.0F},
    };
    for (const auto& c : cases) {
        forgetAverages();
        receive(c.plain);
        const auto values = takeValues();
        EXPECT_EQ(last(SENSOR_POWER, values), c.power) << c.what;
        EXPECT_EQ(last(SENSOR_CADENCE, values), c.cadence) << c.what;
        EXPECT_NEAR(last(SENSOR_SPEED, values), c.speed, 0.01F) << c.what;
    }

    const BTLEMsgKinetic decoded(
        [] {
            Bytes plain{0x00, 0x01, 0x02, 0x00, 0xC8, 0x00, 0x00, 0x03, 0xFF,
                        0xFF, 0xD8, 0xF0, 0x5A, 0x00, 0x00, 0x75, 0x30, 0x77};
            BTLEMsgKinetic::scramble(plain, suiteCipher());
            return BTLEMsg(SERVICE_KINETIC, CHAR_KINETIC_POWER, plain.data(), static_cast<int>(plain.size()), false);
        }(),
        suiteCipher());
    EXPECT_EQ(decoded.targetResistance(), 0x0102);
    EXPECT_EQ(decoded.calibrationState(), 3);
    EXPECT_EQ(decoded.spindownTime(), -1) << "-10000 / 10000, signed";

    // Short notifications read nothing beyond their end.
    for (const Bytes& shortOne : {Bytes{0x07}, Bytes{0x00, 0x00, 0x10, 0x00, 0x64, 0x01, 0x09}}) {
        const Bytes plain = shortOne;
        const BTLEMsgKinetic message(
            BTLEMsg(SERVICE_KINETIC, CHAR_KINETIC_POWER, plain.data(), static_cast<int>(plain.size()), false),
            suiteCipher());
        EXPECT_EQ(message.cadence(), 0);
        EXPECT_EQ(message.spindownTime(), 0);
        EXPECT_EQ(message.power() == 0, plain.size() < 5);
    }
}

TEST_F(KineticTrainerTest, WithoutItsCipherNothingIsReadOrSent)
{
    helper.setMakerSecrets(MakerSecrets{});
    config.setConfigValue(CONFIG_TARGET_POWER, 200.0F);
    written();
    profile.setTargetPower(&config);
    profile.setSlope(&config);
    EXPECT_TRUE(written().empty());
    takeValues();
    const Bytes bytes{0x00, 0x00, 0x10, 0x00, 0xC8, 0x00, 0xCB, 0x00, 0x00,
                      0x00, 0x61, 0xA8, 0x5A, 0x00, 0x00, 0x75, 0x30, 0x77};
    profile.incomingBtleMsg(BTLEMsg(SERVICE_KINETIC, CHAR_KINETIC_POWER, bytes.data(), 18, false));
    EXPECT_TRUE(takeValues().empty());
}

TEST_F(KineticTrainerTest, ConfigurationsItTakesAndFactory)
{
    for (int type = CONFIG_TARGET_POWER; type <= CONFIG_FRONT_GEAR; ++type) {
        const auto config = static_cast<CommsConfigType>(type);
        const bool refused = config == CONFIG_WHEEL_DIAMETER || config == CONFIG_GEAR_RATIO;
        EXPECT_EQ(profile.canBtleControlConfig(config), !refused) << type;
    }
    for (const auto characteristic : {CHAR_KINETIC_POWER, CHAR_KINETIC_CONFIG, CHAR_KINETIC_CONTROL_POINT}) {
        const auto kind = DevProfileFactory::getBTLEProfileId(SERVICE_KINETIC, characteristic);
        const auto built = DevProfileFactory::standard().createBtleProfile(kind, facade());
        EXPECT_NE(dynamic_cast<KineticTrainer*>(built.get()), nullptr) << characteristic;
    }
}

} // namespace
} // namespace VXCommDeviceFramework::test
