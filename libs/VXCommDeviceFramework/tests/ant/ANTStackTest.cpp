// The ANT stack against a scripted radio: adapter messages, channel responses and events, scan
// reporting, admission of new devices, delivery to known ones, and the radio going away.

#include <initializer_list>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ANT.h"
#include "ANTChannel.h"
#include "ANTNetwork.h"
#include "support/RecordingDelegate.h"
#include "support/ScriptedAntAdapter.h"
#include "support/Waiting.h"
#include <VXCommDeviceFramework/VirtualClock.h>

namespace VXCommDeviceFramework {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

constexpr int kStrap = 0x1A01;
constexpr int kHeartRate = 0x78;

ANTMsg received(int id, std::initializer_list<std::uint8_t> bytes)
{
    const std::vector<std::uint8_t> raw(bytes);
    return ANTMsg(id, raw.data(), static_cast<int>(raw.size()));
}

ANTMsg response(int channel, int command, int code)
{
    return received(0x40, {static_cast<std::uint8_t>(channel), static_cast<std::uint8_t>(command),
                           static_cast<std::uint8_t>(code)});
}

/// A broadcast page with the extended channel-id data.
ANTMsg broadcast(int channel, int type, int number, int id = 0x4E)
{
    return received(id, {static_cast<std::uint8_t>(channel), 0x04, 0xFF, 0, 0, 0, 0, 3, 140, 0x80,
                         static_cast<std::uint8_t>(number & 0xFF), static_cast<std::uint8_t>(number >> 8),
                         static_cast<std::uint8_t>(type), 0x01});
}

class ANTStackTest : public ::testing::Test {
protected:
    ANTStackTest() { make(); }

    void make(bool withAdapter = true, AntNetworkKeys keys = test::testKeys())
    {
        stack.reset();
        auto made = std::make_unique<test::ScriptedAntAdapter>();
        adapter = withAdapter ? made.get() : nullptr;
        test::AntOsWrapper wrapper(withAdapter ? std::move(made) : nullptr);
        stack = std::make_unique<ANT>(wrapper, registry, clock, std::move(keys));
        stack->setEventDelegate(&events);
        stack->init();
        events.clear();
        registry.take();
    }
    void startUp(std::uint8_t reason = 0x20)
    {
        auto msg = received(0x6F, {reason});
        msg.channel(reason);
        stack->processMsg(msg, 0);
    }
    void advance(std::chrono::milliseconds span)
    {
        const auto channels = stack->channelManager();
        ASSERT_TRUE(channels);
        ASSERT_TRUE(test::drain(channels->timers()));
        for (auto left = span; left > 0ms; left -= std::min(left, 50ms)) {
            clock->advance(std::min(left, 50ms));
            ASSERT_TRUE(test::drain(channels->timers()));
        }
    }
    /// Connected and scanning, with the ANT+ search channel (2) reported open.
    void scanning()
    {
        startUp();
        stack->startScan();
        advance(0ms);
        stack->processMsg(response(2, 0x4B, 0), 2);
        events.clear();
        adapter->take();
        registry.take();
    }
    Lines protocolEvents()
    {
        auto lines = events.events();
        events.clear();
        return lines;
    }

    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    test::AntRegistry registry;
    test::RecordingDelegate events;
    test::AntRecordingDevice device;
    test::ScriptedAntAdapter* adapter = nullptr; // owned by the stack
    std::unique_ptr<ANT> stack;
};

TEST_F(ANTStackTest, WithoutRadioOrKeysAntIsUnavailable)
{
    struct Case {
        const char* what;
        bool withAdapter;
        AntNetworkKeys keys;
    };
    for (const auto& c : {Case{"no radio", false, test::testKeys()}, Case{"no ANT+ key", true, AntNetworkKeys{}}}) {
        make(c.withAdapter, c.keys);
        if (adapter != nullptr) {
            EXPECT_EQ(adapter->take(), Lines{}) << c.what << ": the radio is never started";
        }
        EXPECT_EQ(stack->name(), "ANT");
        EXPECT_TRUE(stack->isType(PROTOCOL_ANT));
        EXPECT_FALSE(stack->isType(PROTOCOL_BTLE));
        EXPECT_FALSE(stack->isAvailable()) << c.what;
        stack->startScan();
        EXPECT_EQ(protocolEvents(), Lines{"protocol 3 1"}) << c.what;
        EXPECT_EQ(stack->scanError(), SCAN_ERROR_NOT_AVAILABLE);
        EXPECT_TRUE(stack->isScanning()) << "the requested scan stands until stopped";
        stack->openChannel(ANT_NETWORK_ANTPLUS, 57, 8070, kStrap, kHeartRate, &device);
        EXPECT_EQ(stack->lastCommandTx(kStrap, kHeartRate), 0);
        EXPECT_TRUE(stack->getUserPreferences(kStrap).is_null());
        stack->stopScan();
        stack->disable();
        stack->startScan();
        EXPECT_EQ(protocolEvents(), Lines{}) << "a disabled stack reports nothing";
    }
}

TEST_F(ANTStackTest, StartUpAndCapabilities)
{
    EXPECT_EQ(adapter->take(), (Lines{"attach", "start"}));
    stack->processMsg(response(2, 0x4B, 0), 2);
    EXPECT_EQ(adapter->take(), Lines{}) << "responses before start-up are dropped";
    EXPECT_FALSE(stack->isReady());

    startUp(0x20);
    EXPECT_TRUE(stack->isReady());
    EXPECT_EQ(adapter->take(), Lines{"ready"});
    EXPECT_EQ(registry.take(), Lines{"status 1 true"});
    EXPECT_EQ(protocolEvents(), Lines{"protocol 0 1"});
    ASSERT_TRUE(stack->channelManager());
    EXPECT_EQ(stack->channelManager()->maxChannels(), 8);
    EXPECT_EQ(stack->networkTable()->maxNetworks(), 3);

    startUp(0x01); // a later start-up only logs
    EXPECT_EQ(adapter->take(), Lines{});
    EXPECT_EQ(protocolEvents(), Lines{});

    stack->processMsg(received(0x54, {4, 2, 0, 0, 0, 0}), 0);
    EXPECT_EQ(adapter->take(), Lines{"capabilities 4 2"});
    EXPECT_EQ(stack->channelManager()->maxChannels(), 4);
    EXPECT_EQ(stack->networkTable()->maxNetworks(), 2);

    // Unknown messages and events change nothing.
    stack->processMsg(received(0x53, {0, 0}), 0);
    stack->antEventCb(ANT_EVENT_DEVICE_FOUND, 1);
    stack->antEventCb(static_cast<AntEvent>(42), 1);
    stack->processMsg(response(1, 0x01, 0x77), 1);
    EXPECT_EQ(adapter->take(), Lines{});
    EXPECT_EQ(protocolEvents(), Lines{});
}

TEST_F(ANTStackTest, ScanReporting)
{
    startUp();
    events.clear();
    adapter->take();
    stack->startScan();
    advance(0ms);
    EXPECT_EQ(adapter->take(), (Lines{"startScan", "key 0 -> 0 (a1)", "open 2 net 0 rf 57 period 0 dev 00-0000",
                                      "key 1 -> 1 (b2)", "open 0 net 1 rf 40 period 0 dev 00-0000", "key 2 -> 2 (00)",
                                      "open 1 net 2 rf 40 period 0 dev 00-0000"}));
    EXPECT_TRUE(stack->isScanningChannel(2));

    stack->processMsg(response(2, 0x4B, 0), 2);
    EXPECT_EQ(adapter->take(), Lines{"channelOpen 2 true"});
    stack->processMsg(response(0, 0x4B, 0x15), 0);
    EXPECT_EQ(protocolEvents(), Lines{"protocol 2 1"}) << "the first opening reports the scan, once";

    stack->stopScan();
    EXPECT_EQ(protocolEvents(), Lines{}) << "a wildcard channel is still open";
    EXPECT_EQ(adapter->take(), (Lines{"close 0 dev 00-0000", "stopScan"})) << "the failed channel is closed";
    stack->processMsg(response(2, 0x01, 0x07), 2); // channel closed
    EXPECT_EQ(protocolEvents(), Lines{"protocol 4 1"});
    EXPECT_EQ(adapter->take(), (Lines{"channelOpen 2 false", "close 2 dev 00-0000", "close 2 dev 00-0000"}));

    // A new scan whose first channel fails reports the radio's scan error.
    stack->startScan();
    advance(100ms);
    adapter->take();
    stack->processMsg(response(2, 0x4B, 0x15), 2);
    EXPECT_EQ(protocolEvents(), Lines{"protocol 3 1"});
    EXPECT_EQ(static_cast<int>(stack->scanError()), 7);
    stack->startScan();
    EXPECT_EQ(protocolEvents(), Lines{"protocol 2 1"}) << "a scan requested again after an end was reported";
}

TEST_F(ANTStackTest, AdmissionAndDelivery)
{
    scanning();
    // A device heard for the first time reaches the registry on every message; its configuration
    // is stored once.
    stack->processMsg(broadcast(2, kHeartRate, kStrap), 2);
    stack->processMsg(broadcast(2, kHeartRate, kStrap), 2);
    const Lines added(2, "add net 0 rf 57 msg 4e 02 04 ff 00 00 00 00 03 8c 80 01 1a 78 01 00");
    EXPECT_EQ(registry.take(), added);
    EXPECT_EQ(stack->getUserPreferences(kStrap),
              nlohmann::json::parse(R"([{"devNum": 6657, "devType": 120, "key": 0, "period": 8070, "rf": 57}])"));
    stack->processMsg(broadcast(2, 0x55, 0x2222), 2);
    EXPECT_EQ(registry.take(), Lines{}) << "a device type no profile takes is discarded";

    // Once the device opened its channel, its messages go to it only, whichever channel.
    test::AntRecordingDevice other;
    stack->openChannel(ANT_NETWORK_ANTPLUS, 0, 8070, kStrap, kHeartRate, &device);
    stack->openChannel(ANT_NETWORK_ANTPLUS, 0, 8070, kStrap, kHeartRate, &other);
    advance(100ms);
    EXPECT_EQ(adapter->take(), Lines{"open 7 net 0 rf 57 period 8070 dev 78-1a01"});
    stack->processMsg(broadcast(2, kHeartRate, kStrap), 2);
    stack->processMsg(broadcast(3, kHeartRate, kStrap, 0x4F), 2); // acknowledged: keeps its own channel
    EXPECT_EQ(registry.take(), Lines{});
    EXPECT_EQ(device.take(), (Lines{"msg 4e 02 04 ff 00 00 00 00 03 8c 80 01 1a 78 01 00",
                                    "msg 4f 03 04 ff 00 00 00 00 03 8c 80 01 1a 78 01 00"}));
    EXPECT_EQ(other.take(), Lines{}) << "the first device object stays";

    // Channel events reach the device with its device type.
    stack->processMsg(response(7, 0x4B, 0), 7);
    stack->processMsg(response(7, 0x01, 0x02), 7);
    stack->processMsg(response(7, 0x01, 0x05), 7);
    stack->processMsg(response(7, 0x01, 0x06), 7);
    EXPECT_EQ(device.take(), (Lines{"event 5 78", "event 10 78", "event 8 78"}));
    // A closing channel's data is dropped.
    stack->closeChannel(kStrap, kHeartRate);
    stack->processMsg(broadcast(7, kHeartRate, kStrap), 7);
    EXPECT_EQ(device.take(), Lines{});
    stack->processMsg(response(7, 0x01, 0x07), 7);
    EXPECT_EQ(device.take(), Lines{"event 7 78"});

    // Disabled: no data.
    stack->disable();
    stack->processMsg(broadcast(2, kHeartRate, 0x3333), 2);
    EXPECT_EQ(registry.take(), Lines{});
}

TEST_F(ANTStackTest, DisconnectDuringScanAndReturn)
{
    scanning();
    registry.take();
    stack->antEventCb(ANT_EVENT_ADAPTER_DISCONNECTED, -1);
    EXPECT_EQ(protocolEvents(), (Lines{"protocol 4 1", "protocol 1 1"}));
    EXPECT_EQ(registry.take(), Lines{"status 1 false"});
    EXPECT_FALSE(stack->channelManager());
    EXPECT_FALSE(stack->isReady());
    EXPECT_TRUE(stack->isScanning());

    startUp();
    EXPECT_EQ(protocolEvents(), (Lines{"protocol 2 1", "protocol 0 1"})) << "the scan resumes";
    advance(0ms);
    const auto calls = adapter->take();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "startScan"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "open 2 net 0 rf 57 period 0 dev 00-0000"), calls.end());
}

TEST_F(ANTStackTest, PreferencesWaitForTheRadio)
{
    const auto configs = nlohmann::json::parse(R"([
        {"devNum": 6657, "devType": 11, "key": 0, "period": 8182, "rf": 57},
        {"devNum": 6657, "devType": 121, "key": 0, "period": 8086, "rf": 57}])");
    stack->addUserPreferences(configs);
    auto written = nlohmann::json("untouched");
    stack->toJson(written);
    EXPECT_EQ(written, "untouched") << "no channel manager yet";
    startUp();
    adapter->take();
    advance(100ms);
    EXPECT_EQ(adapter->take(), (Lines{"key 0 -> 0 (a1)", "open 7 net 0 rf 57 period 8182 dev 0b-1a01",
                                      "open 6 net 0 rf 57 period 8086 dev 79-1a01"}))
        << "both configurations of the device are restored";
    stack->toJson(written);
    EXPECT_EQ(written, configs);
}

TEST_F(ANTStackTest, FirmwareUpdateAndDecodedData)
{
    startUp();
    adapter->take();
    registry.take();
    stack->firmwareUpdate(51);
    EXPECT_EQ(adapter->take(), (Lines{"close 0 dev 00-0000", "firmware true 16 0 1 50 124"}));
    advance(100ms);
    EXPECT_EQ(adapter->take(), (Lines{"key 5 -> 0 (f5)", "open 0 net 0 rf 124 period 0 dev 00-0000"}));

    stack->antPlusAndroidEventCb(ANT_EVENT_DEVICE_FOUND, kStrap, kHeartRate);
    EXPECT_EQ(registry.take(), Lines{"add net 0 rf 57 dev 78-1a01"});
    stack->antPlusAndroidCb(kStrap, kHeartRate, 1, 140);
    stack->associateDevice(kStrap, &device);
    stack->antPlusAndroidCb(kStrap, kHeartRate, 1, 141);
    stack->antPlusAndroidCb(kStrap, kHeartRate, SENSOR_HR, 142.0F);
    stack->antPlusAndroidEventCb(ANT_EVENT_CHANNEL_CLOSED, kStrap, kHeartRate);
    EXPECT_EQ(device.take(), (Lines{"value 78 1 141", "sensor 78 4 142", "event 7 78"}));
}

} // namespace
} // namespace VXCommDeviceFramework
