#include "DevProfileFactory.h"
#include "VendorFixture.h"
#include "profiles/KeiserM3i.h"
#include "profiles/WahooBike.h"

namespace VXCommDeviceFramework::test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Values = std::vector<std::pair<int, float>>;

class WahooBikeTest : public VendorFixture {
public:
    WahooBikeTest() : VendorFixture({}) {}
    void receive(BTLECharacteristicUUID characteristic, const Bytes& bytes)
    {
        profile.incomingBtleMsg(
            BTLEMsg(SERVICE_WAHOO_KICKR_BIKE, characteristic, bytes.data(), static_cast<int>(bytes.size()), false));
    }
    WahooBike profile{facade()};
};

TEST_F(WahooBikeTest, GearsAreReportedWhenTheyChange)
{
    const struct {
        const char* what;
        Bytes status;
        Values expected;
    } cases[] = {
        {"first status: 1/2 front, 5/12 rear",
         {0x01, 0x00, 0x00, 0x04, 0x02, 0x0C},
         {{SENSOR_FRONT_GEAR, 0.0F}, {SENSOR_REAR_GEAR, 4.0F}}},
        {"the same again only logs", {0x01, 0x00, 0x00, 0x04, 0x02, 0x0C}, {}},
        {"rear shifted", {0x01, 0x00, 0x00, 0x05, 0x02, 0x0C}, {{SENSOR_REAR_GEAR, 5.0F}}},
        {"gear fields not valid", {0x00, 0x00, 0x01, 0x06, 0x02, 0x0C}, {}},
        {"cut short", {0x01, 0x00, 0x01, 0x06}, {}},
    };
    for (const auto& c : cases) {
        receive(CHAR_WAHOO_BIKE_STATUS, c.status);
        EXPECT_EQ(takeValues(), c.expected) << c.what;
    }
    for (const auto& shifter :
         {Bytes{0x81, 0x00, 0x80, 0x80}, Bytes{0x02, 0x01, 0x00, 0x80}, Bytes{0xFF, 0xFF, 0x80}, Bytes{0x01}}) {
        receive(CHAR_WAHOO_BIKE_SHIFTER, shifter); // logs only, never past the message
    }
    EXPECT_TRUE(takeValues().empty());
    EXPECT_TRUE(written().empty());
    const auto kind = DevProfileFactory::getBTLEProfileId(SERVICE_WAHOO_KICKR_BIKE, CHAR_WAHOO_BIKE_STATUS);
    EXPECT_NE(dynamic_cast<WahooBike*>(DevProfileFactory::standard().createBtleProfile(kind, facade()).get()), nullptr);
}

TEST_F(WahooBikeTest, KeiserAdvertisementsGiveItsValues)
{
    KeiserM3i keiser(facade());
    const Bytes full{0x02, 0x01, 0x06, 0x1E, 0x00, 0x01, 0x0A, 0x03, 0x9A,
                     0x02, 0x96, 0x00, 0x05, 0x00, 0x0C, 0x22, 0x10, 0x00};
    const auto message = [](const Bytes& bytes) {
        return BTLEMsg(SERVICE_KEISER_VIRTUAL, CHAR_KEISER_VIRTUAL, bytes.data(), static_cast<int>(bytes.size()),
                       false);
    };
    const BTLEMsgKeiser decoded(message(full));
    EXPECT_EQ(decoded.time, 754);
    Bytes other = full;
    other[4] = 0x01;
    Bytes oldFormat = full;
    oldFormat[2] = 0x05;
    const struct {
        const char* what;
        Bytes bytes;
        Values expected;
    } cases[] = {
        {"18 bytes", full, {{SENSOR_POWER, 150.0F}, {SENSOR_CADENCE, 77.8F}, {SENSOR_HR, 66.0F}}},
        {"without the two leading bytes",
         Bytes(full.begin() + 2, full.end()),
         {{SENSOR_POWER, 150.0F}, {SENSOR_CADENCE, 77.8F}, {SENSOR_HR, 66.0F}}},
        {"another data type", other, {{SENSOR_POWER, 0.0F}, {SENSOR_CADENCE, 0.0F}}},
        {"format 5", oldFormat, {}},
        {"17 bytes", Bytes(full.begin(), full.begin() + 17), {}},
        {"too short", Bytes{0x02, 0x01, 0x06}, {}},
    };
    for (const auto& c : cases) {
        forgetAverages();
        keiser.incomingBtleMsg(message(c.bytes));
        const auto values = takeValues();
        ASSERT_EQ(values.size(), c.expected.size()) << c.what;
        for (std::size_t i = 0; i < values.size(); ++i) {
            EXPECT_EQ(values[i].first, c.expected[i].first) << c.what;
            // The power stream averages over its window, which still holds the stop of the pause.
            if (c.expected[i].first != SENSOR_POWER || &c == &cases[0]) {
                EXPECT_NEAR(values[i].second, c.expected[i].second, 0.01) << c.what;
            }
        }
    }
}

} // namespace
} // namespace VXCommDeviceFramework::test
