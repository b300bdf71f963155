/*
 * Follows a device's ANT channel through its life: activation asks the stack to open it, the first
 * page on it connects, and a loss, a failure or a deactivation ends it. The tests feed the device
 * pages and native events, then read two records: the calls noted by the fake stack and the device
 * events sent out. Taking either record empties it, so each check sees only what came since the
 * last. Some work is left for later on the device thread, which is why settle() comes before the
 * checks that depend on it.
 */
#include "support/Borrowed.h"
#include "support/DeviceFixture.h"
#include "support/FakeAntStack.h"

using namespace VXCommDeviceFramework;
using namespace VXCommDeviceFramework::test;

namespace {

class DeviceAntTest : public DeviceFixture {
protected:
    DeviceAntTest()
    {
        helper.setProtocolStack(PROTOCOL_ANT, test::borrowed(stack));
        helper.setProtocolStatus(PROTOCOL_ANT, true);
    }
    // The order matters. Timers go first, so that no callback reaches a device being destroyed.
    // The devices must then be cleared by hand, because `stack` belongs to this class and would be
    // destroyed before the members of the base class.
    ~DeviceAntTest() override
    {
        helper.cancelTimers();
        helper.stopTimers();
        devices.clear(); // before the stack they use
    }
    // Returns the one character that follows "device " (7 characters) in each such line, which is
    // the status digit, and drops all other events.
    std::vector<std::string> deviceEvents()
    {
        std::vector<std::string> lines;
        for (const auto& line : events.events()) {
            if (line.starts_with("device ")) {
                lines.push_back(line.substr(7, 1));
            }
        }
        events.clear();
        return lines;
    }
    // Builds a page as the stack would deliver it: the channel in byte 0, the page number in byte
    // 1, the device type in byte 12 and zeros elsewhere.
    static ANTMsg page(int type, int channel, int pageNumber)
    {
        std::uint8_t raw[14] = {static_cast<std::uint8_t>(channel), static_cast<std::uint8_t>(pageNumber)};
        raw[12] = static_cast<std::uint8_t>(type);
        return {0x4E, raw, 14};
    }
    /// An active heart-rate strap whose channel was requested.
    Device& activeStrap()
    {
        Device& device = antDevice(0x78, 0x42, 0);
        device.showPresence(false);
        device.activate(true);
        settle();
        // Only the events are cleared. The open request stays in the stack's record until
        // stack.take(), and the channel is still connecting until a page arrives on it.
        events.clear();
        return device;
    }

    FakeAntStack stack;
};

TEST_F(DeviceAntTest, FirstDataOnItsChannelConnects)
{
    Device& device = antDevice(0x78, 0x42, 0);
    EXPECT_TRUE(stack.take().empty()); // an inactive sensor opens nothing
    device.showPresence(false);
    events.clear();
    device.activate(true);
    EXPECT_EQ(stack.take(), std::vector<std::string>{"open 78 net 0 period 8070 for 0042"});
    EXPECT_EQ(device.getAntStatus(0x78), ANT_STATUS_CONNECTING);
    EXPECT_TRUE(deviceEvents().empty());
    device.incomingMsg(page(0x78, 0, 4)); // search channel: not the device's own
    EXPECT_EQ(device.getAntStatus(0x78), ANT_STATUS_CONNECTING);
    device.incomingMsg(page(0x78, 1, 4));
    EXPECT_EQ(device.getAntStatus(0x78), ANT_STATUS_CONNECTED);
    EXPECT_EQ(stack.take(), std::vector<std::string>{"request page 80 on 78 for 0042"});
    EXPECT_EQ(deviceEvents(), std::vector<std::string>{"2"});
    EXPECT_TRUE(device.isAvailable());
}

TEST_F(DeviceAntTest, ChannelLostThreeTimesIsGivenUpUntilTheNextActivation)
{
    Device& device = activeStrap();
    device.incomingMsg(page(0x78, 1, 4));
    // With ANT as its only connection the device would become inactive at the first loss, as
    // LossOfAConnectedChannelDisconnects shows, and the retries could not be counted.
    device.setBtleStatus(BTLE_STATUS_READY); // the other radio stays connected
    stack.take();
    for (int i = 0; i < 3; ++i) {
        device.deviceEvent(NATIVE_EVENT_ANT_CLOSED, 0x78);
        settle();
        device.activateAnt();
    }
    EXPECT_EQ(device.getAntStatus(0x78), ANT_STATUS_GIVEN_UP);
    const auto calls = stack.take();
    // The first and second loss are each followed by a new open request; the third makes the
    // device give up, so the last activateAnt() asks for nothing.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "open 78 net 0 period 8070 for 0042"), 2);
    device.activateAnt();
    EXPECT_TRUE(stack.take().empty());
    // Only a full activation clears the given-up state, even though the device was still active;
    // activateAnt() alone does not.
    device.activate(true);
    EXPECT_EQ(device.getAntStatus(0x78), ANT_STATUS_CONNECTING);
    EXPECT_EQ(stack.take(), std::vector<std::string>{"open 78 net 0 period 8070 for 0042"});
}

TEST_F(DeviceAntTest, ChannelThatNeverOpenedFailsButStaysActive)
{
    Device& device = activeStrap();
    // No page has come yet, so this counts as a failed connection, event 3, and not as the loss of
    // a connected channel, event 4, which would also make the device inactive.
    device.deviceEvent(NATIVE_EVENT_ANT_CONNECTION_FAILED, 0x78);
    settle();
    EXPECT_EQ(deviceEvents(), std::vector<std::string>{"3"});
    EXPECT_TRUE(device.isActive());
}

TEST_F(DeviceAntTest, LossOfAConnectedChannelDisconnects)
{
    Device& device = activeStrap();
    device.incomingMsg(page(0x78, 1, 4));
    events.clear();
    device.deviceEvent(NATIVE_EVENT_ANT_CLOSED, 0x78);
    settle();
    EXPECT_EQ(deviceEvents(), std::vector<std::string>{"4"});
    EXPECT_FALSE(device.isActive());
}

TEST_F(DeviceAntTest, DeactivationClosesOpenChannels)
{
    Device& device = activeStrap();
    device.incomingMsg(page(0x78, 1, 4));
    stack.take();
    device.activate(false);
    settle();
    EXPECT_EQ(stack.take(), std::vector<std::string>{"close 78 for 0042"});
    // Closing, not closed: the stack has been asked, but no event has yet reported the channel's
    // end.
    EXPECT_EQ(device.getAntStatus(0x78), ANT_STATUS_CLOSING);
}

// A deactivation and an activation handled one after the other on the device thread leave the
// channel open: the closing that the deactivation leaves for later finds the device wanted again.
TEST_F(DeviceAntTest, ADeactivationUndoneAtOnceLeavesTheChannelOpen)
{
    Device& device = activeStrap();
    device.incomingMsg(page(0x78, 1, 4));
    settle();
    stack.take();
    (void)helper.addTimer(std::chrono::milliseconds{0}, [&device] {
        // Both calls run inside one timer callback, so the closing left for later cannot come
        // between them.
        device.activate(false);
        device.activate(true);
    });
    settle();
    EXPECT_TRUE(device.isActive());
    EXPECT_EQ(device.getAntStatus(0x78), ANT_STATUS_CONNECTED);
    const auto calls = stack.take();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "close 78 for 0042"), 0);
}

TEST_F(DeviceAntTest, AntMessagesNeedAConnectedTrainerChannel)
{
    Device& device = activeStrap();
    // Drops the open request made by the activation, so that the check below sees only what
    // sendANTMsg causes.
    stack.take();
    ANTMsg msg(0x31, 0xFF, 200, 0, 0, 0);
    device.sendANTMsg(msg);
    EXPECT_TRUE(stack.take().empty()); // a heart-rate strap has no trainer channel
}

} // namespace
