#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "ANTMsg.h"

using namespace VXCommDeviceFramework;

namespace {

std::vector<int> bytesOf(const ANTMsg& msg, int count = 8)
{
    std::vector<int> bytes;
    for (int i = 0; i < count; ++i) {
        bytes.push_back(msg.byteAt(i));
    }
    return bytes;
}

TEST(ANTMsgTest, ReceivedMessageTakesChannelAndPayload)
{
    std::array<std::uint8_t, 30> raw{};
    raw[0] = 0x21;
    raw[1] = 0x99;
    raw[10] = 0x34; // payload 9-10: device number
    raw[11] = 0x12;
    raw[12] = 0x78; // payload 11: device type
    raw[9] = 0x40;  // payload 8: extended flags with RSSI
    raw[16] = 0x10; // payload 15
    raw[25] = 0xAB; // raw byte 25 would be payload 24: not stored
    const ANTMsg msg(0x4E, raw.data(), static_cast<int>(raw.size()));
    EXPECT_EQ(msg.channel(), 1);
    EXPECT_EQ(msg.length(), 30);
    EXPECT_EQ(msg.pageId(), 0x19);
    EXPECT_EQ(msg.pageIdByte(), 0x99);
    EXPECT_EQ(msg.deviceNumber(), 0x1234);
    EXPECT_EQ(msg.deviceType(), 0x78);
    EXPECT_EQ(msg.rssi(), -112);
    EXPECT_EQ(msg.byteAt(24), 0);
    EXPECT_EQ(msg.byteAt(-1), 0);

    raw[9] = 0x00;
    EXPECT_EQ(ANTMsg(0x4E, raw.data(), 30).rssi(), 0);
    const std::uint8_t startup[] = {0x20};
    EXPECT_EQ(ANTMsg(0x6F, startup, 1).channel(), 0);
    EXPECT_EQ(ANTMsg(0x6F, nullptr, 5).channel(), -1);
}

struct PageCase {
    const char* name;
    ANTMsg msg;
    std::vector<int> payload;
    int priority;
    int mode;
};

TEST(ANTMsgTest, PageConstructors)
{
    const PageCase cases[] = {
        {"calibration", ANTMsg(0x01, 0, 0, 0, 0, 0), {0x01, 0xC0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 1, 0},
        {"basic resistance", ANTMsg(0x30, 0xAA, 80, 0, 0, 0), {0x30, 0xAA, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 80}, 1, 3},
        {"target power", ANTMsg(0x31, 0xAA, 1000, 0, 0, 0), {0x31, 0xAA, 0xFF, 0xFF, 0xFF, 0xFF, 0xE8, 0x03}, 1, 2},
        {"wind", ANTMsg(0x32, 0xFF, 1, 2, 3, 0), {0x32, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3}, 1, 1},
        {"track", ANTMsg(0x33, 0xFF, 0x1234, 5, 0, 0), {0x33, 0xFF, 0xFF, 0xFF, 0xFF, 0x34, 0x12, 5}, 1, 1},
        {"user", ANTMsg(0x37, 0, 7500, 200, 4, 5), {0x37, 0x4C, 0x1D, 0xFF, 0x80, 0x0C, 4, 5}, 0, 1},
        {"request", ANTMsg(0x46, 0xFF, 80, 0, 0, 0), {0x46, 0xFF, 0xFF, 0xFF, 0xFF, 5, 80, 1}, 1, 0},
        {"request once", ANTMsg(0xBC, 0xFF, 81, 0, 0, 0), {0x46, 0xFF, 0xFF, 0xFF, 0xFF, 0, 81, 0}, 1, 0},
        {"other", ANTMsg(0x99, 1, 2, 3, 4, 5), {0x99, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bytesOf(c.msg), c.payload);
        EXPECT_EQ(c.msg.priority(), c.priority);
        EXPECT_EQ(c.msg.mode(), c.mode);
        EXPECT_EQ(c.msg.messageId(), 0x4F);
        EXPECT_EQ(c.msg.length(), 8);
        EXPECT_EQ(c.msg.channel(), -1);
    }
}

TEST(ANTMsgTest, AccessorsEqualityAndPrinting)
{
    const std::uint8_t common80[] = {0x50, 0xFF, 0xFF, 0x03, 0x43, 0x00, 0x19, 0x00};
    const ANTMsg page(common80, 8);
    EXPECT_EQ(page.manufacturerTrainer(), 67);
    EXPECT_EQ(page.modelTrainer(), 25);
    EXPECT_EQ(page.hwVersion(), 3);
    EXPECT_EQ(page.requestedPage(), 0x19);

    const std::uint8_t other[] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_TRUE(page == ANTMsg(other, 8)); // equal length is equal
    EXPECT_FALSE(page == ANTMsg(other, 7));

    std::uint8_t raw[] = {0x01, 0x10, 0x19};
    EXPECT_EQ(ANTMsg(0x4E, raw, 3).toString(), "4e 01 10 19 00");
    EXPECT_EQ(ANTMsg(0x31, 0xFF, 0, 0, 0, 0).toString().substr(0, 11), "4f ffffffff");

    const std::vector<std::uint8_t> tooLong(40, 0x11);
    const ANTMsg truncated(tooLong.data(), 40);
    EXPECT_EQ(truncated.byteAt(23), 0x11);
    EXPECT_EQ(truncated.toString().size(), std::string("4f ffffffff").size() + 24 * 3);
}

} // namespace
