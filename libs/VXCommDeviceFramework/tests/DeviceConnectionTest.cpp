/*
 * Drives a Bluetooth LE device through connection, loss and queued writes against a fake native
 * peripheral, and checks what the client is told. Much of the work runs on a timer thread, so
 * tests call settle() to let it finish or advance() to move virtual time before they read results.
 * The event recorder, the fake's write list and the profile log fill up between reads, and tests
 * empty them before the step they measure. The second fixture extends the first with an already
 * connected trainer.
 */
#include <future>

#include "support/DeviceFixture.h"

using namespace VXCommDeviceFramework;
using namespace VXCommDeviceFramework::test;
using namespace std::chrono_literals;

namespace {

class DeviceConnectionTest : public DeviceFixture {
protected:
    // Reduces recorded lines to their event codes: "device " is seven characters long, so "device
    // 2 1 HRM 0001 16" gives "2". Clearing the recorder afterwards also drops lines of other
    // kinds, and the next call sees just later events.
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
    void post(Device& device, std::initializer_list<NativeDeviceEvents> script)
    {
        for (const auto event : script) {
            device.deviceEvent(event, -1);
        }
        settle();
    }
};

// Off the timer thread an activation waits for its turn there; once that thread has stopped the
// activation is never handled, and its caller is let go instead of being left waiting.
TEST_F(DeviceConnectionTest, ActivationAfterTheTimerThreadStoppedReturnsUnhandled)
{
    Device& device = btleDevice();
    device.showPresence(false);
    events.clear();
    helper.cancelTimers();
    helper.stopTimers();
    // This call comes from the test's own thread, so an activation left waiting for the stopped
    // thread would hang here before any expectation ran.
    device.activate(true);
    EXPECT_FALSE(device.isActive());
    EXPECT_TRUE(deviceEvents().empty());
}

struct Script {
    const char* name;
    bool autoConnect;
    std::vector<NativeDeviceEvents> events;
    std::vector<std::string> expected; // client device events after activation ("2" connected, ...)
    // Checked apart from active, since an activated device can still be unconnected: the row with
    // unknown events ends disconnected but active, as nothing has answered its attempt.
    BtleConnectionStatus state;
    bool active;
};

TEST_F(DeviceConnectionTest, NativeEventsBecomeClientEvents)
{
    const Script scripts[] = {
        {"connects", false, {NATIVE_EVENT_CONNECTED}, {"2"}, BTLE_STATUS_READY, true},
        {"connected twice", false, {NATIVE_EVENT_CONNECTED, NATIVE_EVENT_CONNECTED}, {"2"}, BTLE_STATUS_READY, true},
        {"fails", false, {NATIVE_EVENT_CONNECTION_FAILED}, {"3"}, BTLE_STATUS_DISCONNECTED, false},
        {"lost after connecting",
         false,
         {NATIVE_EVENT_CONNECTED, NATIVE_EVENT_DISCONNECTED},
         {"2", "4"},
         BTLE_STATUS_DISCONNECTED,
         false},
        {"second loss is not reported",
         false,
         {NATIVE_EVENT_CONNECTED, NATIVE_EVENT_DISCONNECTED, NATIVE_EVENT_DISCONNECTED},
         {"2", "4"},
         BTLE_STATUS_DISCONNECTED,
         false},
        {"services while disconnected do not stall the queue",
         false,
         {NATIVE_EVENT_SERVICES_DISCOVERED, NATIVE_EVENT_CONNECTED},
         {"2"},
         BTLE_STATUS_READY,
         true},
        {"unknown events are ignored",
         false,
         {static_cast<NativeDeviceEvents>(42), NATIVE_EVENT_ANT_RX_FAILED},
         {},
         BTLE_STATUS_DISCONNECTED,
         true},
    };
    int handle = 0x10;
    for (const auto& s : scripts) {
        SCOPED_TRACE(s.name);
        // Raised before use, so the first row gets handle 0x11 and an identifier ending in 00:11.
        // Rows share one fixture, and distinct handles keep their devices apart.
        ++handle;
        Device& device = btleDevice(fmt::format("aa:bb:cc:dd:00:{:02x}", handle), handle);
        native->autoConnect = s.autoConnect;
        device.showPresence(false);
        events.clear();
        device.activate(true);
        settle();
        for (const auto event : s.events) {
            device.deviceEvent(event, -1);
            // Settling inside the loop makes a repeated event meet the state its predecessor left,
            // as the row with two losses needs.
            settle();
        }
        EXPECT_EQ(deviceEvents(), s.expected);
        EXPECT_EQ(device.btleStatus(), s.state);
        EXPECT_EQ(device.isActive(), s.active);
        // A second connected event must not start another service discovery. This is an upper
        // bound because some rows never connect.
        EXPECT_LE(native->discoveries.load(), 1);
    }
}

TEST_F(DeviceConnectionTest, NothingToStartFailsAtOnce)
{
    helper.setProtocolStatus(PROTOCOL_BTLE, false);
    Device& device = btleDevice();
    device.showPresence(false);
    events.clear();
    device.activate(true);
    // Read without settle(): with the protocol switched off, the failure has to be reported by the
    // time activate() returns.
    EXPECT_EQ(deviceEvents(), std::vector<std::string>{"3"});
    EXPECT_EQ(native->attaches.load(), 0);
}

TEST_F(DeviceConnectionTest, DeactivationDisconnectsThroughThePeripheral)
{
    Device& device = btleDevice();
    connect(device, {});
    events.clear();
    device.activate(false);
    settle();
    EXPECT_EQ(native->detaches.load(), 1);
    EXPECT_EQ(deviceEvents(), std::vector<std::string>{"4"});
    EXPECT_FALSE(device.isAvailable());
}

TEST_F(DeviceConnectionTest, SilentAdvertiserIsDisconnectedAfter15Seconds)
{
    Device& device = btleDevice();
    device.setAdvertising(true);
    device.registerMessage(PROTOCOL_BTLE);
    device.showPresence(false);
    events.clear();
    device.activate(true);
    EXPECT_EQ(deviceEvents(), std::vector<std::string>{"2"}); // lives on its advertisements
    EXPECT_EQ(native->attaches.load(), 0);
    advance(14s);
    device.registerMessage(PROTOCOL_BTLE); // heard again at 14 s
    advance(1s);
    EXPECT_TRUE(deviceEvents().empty()); // the check at 15 s re-arms for 29 s
    // 14 s + 1 s + 13.999 s is 28.999 s, 1 ms short of the limit set by the message at 14 s (14 +
    // 15 = 29). The 2 ms step after it lands at 29.001 s, past the limit.
    advance(13999ms);
    EXPECT_TRUE(deviceEvents().empty());
    advance(2ms);
    EXPECT_EQ(deviceEvents(), std::vector<std::string>{"4"});
    EXPECT_FALSE(device.isActive());
}

class WriteQueueTest : public DeviceConnectionTest {
protected:
    Device& connectedTrainer()
    {
        Device& device = btleDevice();
        connect(device, {{kFtmsService, kFtmsControl, 0x28}, {kFtmsService, kBikeData, 0x10}});
        // Connecting already makes the profiles log their start-up; emptying the log and the write
        // list leaves a test with its own traffic.
        log->take();
        native->takeWrites();
        return device;
    }
    // Empties the fake's write list and reads the 16-bit value that starts at byte 1 of each
    // write. The kind of write is not checked, so a test may use this just where power writes are
    // all that is sent.
    std::vector<int> writtenPowers()
    {
        std::vector<int> powers;
        for (const auto& write : native->takeWrites()) {
            powers.push_back(*write.u16(1));
        }
        return powers;
    }
};

TEST_F(WriteQueueTest, OneWriteInFlightPacedAndCoalescedOnVirtualTime)
{
    connectedTrainer();
    config.setConfigValue(CONFIG_TARGET_POWER, 100.0F);
    settle();
    EXPECT_EQ(writtenPowers(), std::vector<int>{100}); // the queue was idle: leaves at once
    config.setConfigValue(CONFIG_TARGET_POWER, 150.0F);
    config.setConfigValue(CONFIG_TARGET_POWER, 200.0F); // replaces 150 in the queue
    settle();
    EXPECT_TRUE(writtenPowers().empty()); // 100 is still unanswered
    // With no answer to the write of 100, the next one is held for 500 ms: nothing leaves at 499
    // ms, and the last millisecond releases 200.
    advance(499ms);
    EXPECT_TRUE(writtenPowers().empty());
    advance(1ms);
    EXPECT_EQ(writtenPowers(), std::vector<int>{200});
    config.setConfigValue(CONFIG_TARGET_POWER, 250.0F);
    settle();
    EXPECT_TRUE(writtenPowers().empty());
    // Virtual time has not moved since 200 left, so it is this answer and not the 500 ms pause
    // that lets 250 go.
    devices.back()->deviceEvent(NATIVE_EVENT_WRITE_DONE, -1); // the answer frees the next write
    settle();
    EXPECT_EQ(writtenPowers(), std::vector<int>{250});
    // The write of 100 was never answered, yet being overtaken by the pause does not count as a
    // failure.
    EXPECT_EQ(devices.back()->failedWrites(), 0);
}

TEST_F(WriteQueueTest, WritesTheDeviceCannotSendAreReportedFailed)
{
    Device& device = connectedTrainer();
    native->acceptWrites = false;
    config.setConfigValue(CONFIG_TARGET_POWER, 100.0F);
    config.setConfigValue(CONFIG_SLOPE, 2.0F);
    settle();
    EXPECT_EQ(device.failedWrites(), 1);
    native->acceptWrites = true;
    config.setConfigValue(CONFIG_TARGET_POWER, 120.0F);
    settle();
    // The fake lists the refused 100 as well, so it appears beside the accepted 120.
    EXPECT_EQ(writtenPowers(), (std::vector<int>{100, 120})); // a refused write does not block the next
    device.deviceEvent(NATIVE_EVENT_WRITE_FAILED, 3);
    settle();
    EXPECT_EQ(device.failedWrites(), 2);
    const std::uint8_t bytes[] = {0x07};
    device.sendBTLEMsg(BTLEMsg(SERVICE_TACX, CHAR_TACX_CONTROL_POINT, bytes, 1, false)); // not discovered
    // Counted without settle(): the trainer was connected with FTMS characteristics alone, so this
    // message has no target and fails during the call.
    EXPECT_EQ(device.failedWrites(), 3);
}

TEST_F(WriteQueueTest, TargetPowerGoesToEveryProfileOtherItemsToTheFirst)
{
    Device& device = btleDevice();
    connect(device, {{kFtmsService, kFtmsControl, 0x28}, {kTacxService, kTacxControl, 0x04}});
    EXPECT_EQ(log->take(), (std::vector<std::string>{"ftms init", "tacx init"}));
    config.setConfigValue(CONFIG_SLOPE, 3.0F);
    settle();
    EXPECT_EQ(log->take(), std::vector<std::string>{"ftms slope"});
    config.setConfigValue(CONFIG_TARGET_POWER, 180.0F);
    settle();
    EXPECT_EQ(log->take(), (std::vector<std::string>{"ftms power 180", "tacx power 180"}));
    config.setConfigValue(CONFIG_USER_WEIGHT, 80.0F); // nobody takes it
    settle();
    EXPECT_TRUE(log->take().empty());
}

TEST_F(WriteQueueTest, QueuedConfigurationNeverReachesProfilesOfAnEarlierConnection)
{
    Device& device = connectedTrainer();
    EXPECT_EQ(log->alive.load(), 1);
    // Hold the timer thread so the configuration job stays queued while the device reconnects.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> holding;
    helper.addTimer(0ms, [released, &holding] {
        holding.set_value();
        released.wait();
    });
    // Without this wait the configuration job could run before the blocking callback has taken the
    // timer thread, and the reconnection would no longer overtake it.
    holding.get_future().wait();
    config.setConfigValue(CONFIG_TARGET_POWER, 300.0F); // queues a job for the current profiles
    device.getAllServices();                            // a reconnection rebuilds every profile
    EXPECT_EQ(log->alive.load(), 1);                    // the old FTMS profile is gone, a new one exists
    release.set_value();
    settle();
    // The rebuilt profile may have logged its own start-up, so the log need not be empty; it must
    // just hold no power line.
    for (const auto& line : log->take()) {
        EXPECT_EQ(line.find("power"), std::string::npos) << line;
    }
    EXPECT_TRUE(writtenPowers().empty());
}

} // namespace
