/*
 * Checks how a Bluetooth LE identifier is turned into a 16-bit handle, how a handle is printed as
 * a global id, and which configuration types have names. The functions keep no state, so the tests
 * need no fixture and their cases can run in any order.
 */
#include <gtest/gtest.h>

#include <VXCommDeviceFramework/CommsTypes.h>
#include <VXCommDeviceFramework/DeviceHandle.h>

using namespace VXCommDeviceFramework;

namespace {

struct HandleCase {
    const char* identifier;
    int handle;
    const char* globalId;
};

TEST(DeviceHandleTest, DerivesHandleAndGlobalIdFromBtleIdentifier)
{
    // The last five characters matter: two digits, one skipped character, two digits. From "b34fb"
    // the 4 is skipped and b3 and fb give 0xB3FB, so "12:34" is just long enough.
    const HandleCase cases[] = {
        {"aa:bb:cc:dd:ee:ff", 0xEEFF, "eeff"},
        {"AA:BB:CC:DD:EE:FF", 0xEEFF, "eeff"},
        {"0000180d-0000-1000-8000-00805f9b34fb", 0xB3FB, "b3fb"}, // length-3 is skipped
        {"12:34", 0x1234, "1234"},
        {"zz:zz:zz", 0, "0000"},      // no leading hex digit
        {"aa:bb:cx:yz", 0xC, "000c"}, // reading stops at the first non-hex character
        {"a:b", 0, "0000"},           // too short to derive
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identifier);
        EXPECT_EQ(handleFromBtleIdentifier(c.identifier), c.handle);
        EXPECT_EQ(globalIdFromHandle(handleFromBtleIdentifier(c.identifier)), c.globalId);
    }
}

TEST(DeviceHandleTest, GlobalIdPadsToFourLowerCaseDigits)
{
    EXPECT_EQ(globalIdFromHandle(7), "0007");
    EXPECT_EQ(globalIdFromHandle(0xA3), "00a3");
    EXPECT_EQ(globalIdFromHandle(0xBEEF), "beef");
}

TEST(CommsTypesTest, ConfigTypeNamesCoverTheThirteenItemsOnly)
{
    EXPECT_EQ(configTypeName(CONFIG_TARGET_POWER), "target power");
    EXPECT_EQ(configTypeName(CONFIG_WIND_COEFFICIENT), "wind coefficent");
    EXPECT_EQ(configTypeName(CONFIG_FRONT_GEAR), "front gear");
    // 13 and -1 lie just outside the range on either side.
    EXPECT_EQ(configTypeName(static_cast<CommsConfigType>(13)), std::nullopt);
    EXPECT_EQ(configTypeName(static_cast<CommsConfigType>(-1)), std::nullopt);
}

} // namespace
