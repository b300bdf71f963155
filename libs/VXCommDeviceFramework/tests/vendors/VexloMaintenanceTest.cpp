#include "DevProfileFactory.h"
#include "VendorFixture.h"
#include "profiles/VexloMaintenance.h"

namespace VXCommDeviceFramework::test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Lines = std::vector<std::string>;

const std::string kMaintenance = "{beefee02-4910-473c-be46-960948c2f59c}";
const std::string kCommand = "{beefe002-4910-473c-be46-960948c2f59c}";
const std::string kStatus = "{beefe004-4910-473c-be46-960948c2f59c}";
const std::string kData = "{beefe006-4910-473c-be46-960948c2f59c}";

class VexloMaintenanceTest : public VendorFixture {
public:
    VexloMaintenanceTest()
        : VendorFixture({{kMaintenance, kCommand, kWriteWithResponse},
                         {kMaintenance, kStatus, kNotifies},
                         {kMaintenance, kData, kNotifies}})
    {}
    void status(std::uint8_t byte) { receive(CHAR_VEXLO_MAINTENANCE_STATUS, {byte}); }
    void data(const Bytes& bytes) { receive(CHAR_VEXLO_MAINTENANCE_MAGNITUDE, bytes); }
    void receive(BTLECharacteristicUUID characteristic, const Bytes& bytes)
    {
        profile.incomingBtleMsg(
            BTLEMsg(SERVICE_VEXLO_MAINTENANCE, characteristic, bytes.data(), static_cast<int>(bytes.size()), false));
    }
    VexloMaintenance profile{facade()};
};

TEST_F(VexloMaintenanceTest, FramesCarryTheWholeCode)
{
    const struct {
        BTLEMsgVXM frame;
        const char* expected;
    } cases[] = {
        {BTLEMsgVXM(0x0103, true), "03 01"},
        {BTLEMsgVXM(6, true, 3), "06 00 03 00"},
        {BTLEMsgVXM(19, true, 0x20, Bytes{4}), "13 00 20 00 04"},
        {BTLEMsgVXM(9, false, Bytes(20, 0xAB)),
         "09 00 AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB AB"}, // 18 bytes at most
        {BTLEMsgVXM(9, false, 1, Bytes(20, 0xCD)),
         "09 00 01 00 CD CD CD CD CD CD CD CD CD CD CD CD CD CD CD CD"}, // 16 bytes at most
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hexBytes(c.frame.bytes()), c.expected);
    }
}

TEST_F(VexloMaintenanceTest, AnswersAreDecodedByTheLastCommand)
{
    data({0x01, 0x05});
    EXPECT_EQ(profile.serviceVersion(), "") << "no command sent yet";

    profile.sendVexloMaintenanceCommand(BTLEMsgVXM(0, true));
    EXPECT_EQ(written(), Lines{"00 00"});
    data({0x01, 0x05, 0x0C, 0x00});
    EXPECT_EQ(profile.serviceVersion(), "1.05");
    EXPECT_EQ(profile.commandsAvailable(), 12);

    profile.sendVexloMaintenanceCommand(BTLEMsgVXM(3, true));
    data({0x02, 0x07, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF});
    EXPECT_EQ(profile.firmwareVersion(), "2.07");
    EXPECT_EQ(profile.macAddress(), "ff-ee-dd-cc-bb-aa-07-02");

    profile.sendVexloMaintenanceCommand(BTLEMsgVXM(4, true));
    data({0x00, 0xB1, 0x8F, 0x00, 0x00, 0x00, 0x40});
    EXPECT_TRUE(profile.isCalibrated());
    EXPECT_EQ(profile.calibrationDate(), (std::vector<int>{24, 12, 15}));
    EXPECT_FLOAT_EQ(profile.rollerRadius(), 0.5F);

    profile.sendVexloMaintenanceCommand(BTLEMsgVXM(6, true, 3));
    data({0x01, 0x02, 0x03, 0x04, 0x05});
    ASSERT_EQ(profile.calibrationData().size(), 4U);
    EXPECT_TRUE(profile.calibrationData()[0].empty());
    EXPECT_EQ(profile.calibrationData()[3], (Bytes{0x01, 0x03, 0x05}));

    profile.sendVexloMaintenanceCommand(BTLEMsgVXM(19, true, 0, Bytes{4}));
    data({0x10, 0x20, 0x30, 0x40, 0x50});
    EXPECT_EQ(profile.eepromData(), (Bytes{0x10, 0x20, 0x30, 0x40}));
    profile.sendVexloMaintenanceCommand(BTLEMsgVXM(19, true, 0, Bytes{12}));
    data({0x10, 0x20, 0x30});
    EXPECT_EQ(profile.eepromData(), (Bytes{0x10, 0x20, 0x30})) << "never past the notification";

    profile.sendVexloMaintenanceCommand(BTLEMsgVXM(11, true));
    data({0x78, 0x56});
    EXPECT_EQ(profile.motorPos(), 0U) << "a field past the end reads 0";
    data({0x78, 0x56, 0x34, 0x12, 0x01, 0x00});
    EXPECT_EQ(profile.motorPos(), 0x12345678U);

    profile.sendVexloMaintenanceCommand(BTLEMsgVXM(5, true));
    EXPECT_EQ(profile.lastCommand(), 5);
    data({0x01}); // logs the invalid-command warning only
    written();
}

TEST_F(VexloMaintenanceTest, APendingCommandHoldsTheNextOne)
{
    status(0x19);
    EXPECT_TRUE(profile.commandPending());
    profile.sendVexloMaintenanceCommand(BTLEMsgVXM(3, true));
    EXPECT_TRUE(written().empty());
    EXPECT_EQ(profile.lastCommand(), -1);
    receive(CHAR_VEXLO_MAINTENANCE_STATUS, {});
    EXPECT_TRUE(profile.commandPending()) << "an empty status changes nothing";
    status(0x02);
    profile.sendVexloMaintenanceCommand(BTLEMsgVXM(3, true));
    EXPECT_EQ(written(), Lines{"03 00"});

    const auto kind = DevProfileFactory::getBTLEProfileId(SERVICE_VEXLO_MAINTENANCE, CHAR_VEXLO_MAINTENANCE_STATUS);
    const auto built = DevProfileFactory::standard().createBtleProfile(kind, facade());
    EXPECT_NE(dynamic_cast<VexloMaintenance*>(built.get()), nullptr);
}

} // namespace
} // namespace VXCommDeviceFramework::test
