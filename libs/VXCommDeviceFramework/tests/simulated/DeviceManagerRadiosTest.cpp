// The device registry on both simulated radios, through the facade, on virtual time: what a
// remembered device and a scanned ANT sensor make the library do on the air and report.

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/RecordingDelegate.h"
#include <VXCommDeviceFramework/SimulatedBluetooth.h>
#include <VXCommDeviceFramework/VXCommDevice.h>
#include <VXCommDeviceFramework/VirtualClock.h>

namespace VXCommDeviceFramework::test {
namespace {

using namespace std::chrono_literals;
using Ids = SimulatedPeripheralIds;

class DeviceManagerRadiosTest : public ::testing::Test {
public:
    DeviceManagerRadiosTest()
    {
        VXCommDeviceOptions options;
        radios->configure(options);
        comms = std::make_unique<VXCommDevice>(std::move(options));
        comms->setDelegate(events);
    }
    ~DeviceManagerRadiosTest() override
    {
        comms->stopScan();
        radios->shutdown();
    }
    DeviceManagerRadiosTest(const DeviceManagerRadiosTest&) = delete;
    DeviceManagerRadiosTest& operator=(const DeviceManagerRadiosTest&) = delete;

    // A report can hop from a radio's thread to the device thread and back within one instant.
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(radios->quiesce());
            ASSERT_TRUE(comms->quiesce());
        }
    }
    void advance(std::chrono::milliseconds span)
    {
        for (auto left = span; left > 0ms; left -= std::min(left, 50ms)) {
            clock->advance(std::min(left, 50ms));
            settle();
        }
    }
    void addRadio(CommsProtocolId protocol)
    {
        comms->addProtocol(protocol);
        for (int step = 0; step < 40 && !comms->isProtocolAvailable(protocol); ++step) {
            advance(50ms);
        }
        ASSERT_TRUE(comms->isProtocolAvailable(protocol));
    }
    /// Reports of `event` the delegate got for `handle`.
    [[nodiscard]] long reports(CommsDeviceEvents event, int handle) const
    {
        const auto prefix = fmt::format("device {} {} ", static_cast<int>(event), handle);
        return std::ranges::count_if(events->events(),
                                     [&prefix](const std::string& line) { return line.starts_with(prefix); });
    }

    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<SimulatedBluetooth> radios = SimulatedBluetooth::create(clock, {.ant = true});
    std::shared_ptr<RecordingDelegate> events = std::make_shared<RecordingDelegate>();
    std::unique_ptr<VXCommDevice> comms;
};

// A remembered bike that lives on its advertisements is expected back on Bluetooth, never
// connected: a connected peripheral stops advertising, and its supervision would then report
// the restored bike failed.
TEST_F(DeviceManagerRadiosTest, RememberedAdvertisingBikeInRangeIsReadWithoutConnecting)
{
    constexpr int handle = 0x0767; // derived from the simulated Keiser's identifier
    addRadio(PROTOCOL_BTLE);
    const auto document = fmt::format(
        R"({{"fileVersion": "1.0", "Devices": [{{"id": {}, "name": "M3", "manufacturer": 0, "model": 0,
        "category": 1, "profile": [], "protocols": {{"BTLE": {{"id": "{}", "advertising": true, "name": "M3"}}}}}}]}})",
        handle, Ids::keiser);
    ASSERT_TRUE(comms->loadUserPreferences(document));
    const auto unseen = nlohmann::json::parse(comms->saveUserPreferences());
    EXPECT_EQ(unseen.at("Devices").at(0).at("protocols").at("BTLE"),
              (nlohmann::json{{"advertising", true}, {"id", "5e1a000f-0000-4000-8000-000000000767"}, {"name", "M3"}}))
        << "saved again before it is heard, it keeps its Bluetooth piece";
    advance(10s);

    EXPECT_FALSE(radios->isConnected(Ids::keiser));
    EXPECT_EQ(reports(DEVICE_EVENT_CONNECTION_FAILED, handle), 0);
    EXPECT_EQ(reports(DEVICE_EVENT_DISCONNECTED, handle), 0);
    EXPECT_TRUE(comms->deviceIsActive(handle));
    EXPECT_TRUE(comms->deviceHasProtocol(handle, PROTOCOL_BTLE));
    const auto power = events->valuesOf(SENSOR_POWER, handle);
    ASSERT_FALSE(power.empty());
    EXPECT_EQ(power.back(), 150.0F);
}

// A scanned ANT device that nobody activated is registered once and then only heard: its
// broadcasts (about four a second) raise no UPDATED of their own. The trainers' one UPDATED is the
// maker and model their manufacturer page names.
TEST_F(DeviceManagerRadiosTest, BroadcastsOfAScannedAntDeviceRaiseNoUpdate)
{
    addRadio(PROTOCOL_ANT);
    comms->startScan();
    advance(5s);

    struct Case {
        const char* what;
        int device;
        long updates;
    };
    const Case cases[] = {{"heart-rate strap", 0x1A01, 0},
                          {"power meter", 0x1A02, 0},
                          {"speed and cadence sensor", 0x1A03, 0},
                          {"FE-C trainer", 0x1A04, 1},
                          {"Corsa", 0x1A05, 1}};
    const auto heard = comms->discoveredDeviceList(CATEGORY_NONE);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NE(std::ranges::find(heard, c.device), heard.end());
        EXPECT_EQ(reports(DEVICE_EVENT_DISCOVERED, c.device), 1);
        EXPECT_EQ(reports(DEVICE_EVENT_UPDATED, c.device), c.updates);
    }
}

} // namespace
} // namespace VXCommDeviceFramework::test
