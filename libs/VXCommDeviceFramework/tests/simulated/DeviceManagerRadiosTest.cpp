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
#include <VXCommDeviceFramework/DeviceHandle.h>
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

// A long name reaches the client the same way in the device events and in the name query: cut to
// 99 bytes before a sequence that would be split, so it stays valid UTF-8.
TEST_F(DeviceManagerRadiosTest, TheClientSeesOneNameInTheEventsAndTheQuery)
{
    constexpr const char* identifier = "5E1A00F2-0000-4000-8000-0000000B2C3D";
    const int handle = handleFromBtleIdentifier(identifier);
    const std::string kept(98, 'W');
    radios->addHeartRateStrap(identifier, kept + "\xE2\x82\xAC" + "Strap"); // the euro sign spans bytes 99 to 101
    addRadio(PROTOCOL_BTLE);
    comms->startScan();
    advance(2s);

    EXPECT_EQ(comms->getDevName(handle), kept);
    const auto prefix = fmt::format("device {} {} ", static_cast<int>(DEVICE_EVENT_DISCOVERED), handle);
    const auto lines = events->events();
    const auto discovered =
        std::ranges::find_if(lines, [&prefix](const std::string& line) { return line.starts_with(prefix); });
    ASSERT_NE(discovered, lines.end());
    EXPECT_EQ(discovered->substr(prefix.size(), kept.size() + 1), kept + " ") << *discovered;
}

// A remembered ANT strap whose handle is not its device number (it was reassigned when it was
// first met) is reached by its number: its channel opens for it, its pages reach its record and no
// other, and it is saved again with that number.
TEST_F(DeviceManagerRadiosTest, ARememberedAntDeviceIsReachedByItsNumberUnderAnotherHandle)
{
    constexpr int strap = 0x1A01; // the simulated ANT heart-rate strap
    constexpr int handle = 0x1A21;
    addRadio(PROTOCOL_ANT);
    const auto document = fmt::format(
        R"({{"fileVersion": "1.0", "Devices": [{{"id": {}, "name": "ANT+ heart rate sensor", "manufacturer": 0,
        "model": 0, "category": 16, "profile": [120],
        "protocols": {{"ANT": [{{"devNum": {}, "devType": 120, "key": 0, "period": 8070, "rf": 57}}]}}}}]}})",
        handle, strap);
    ASSERT_TRUE(comms->loadUserPreferences(document));
    advance(3s);

    EXPECT_GE(reports(DEVICE_EVENT_CONNECTED, handle), 1);
    EXPECT_FALSE(events->valuesOf(SENSOR_HR, handle).empty());
    EXPECT_EQ(reports(DEVICE_EVENT_DISCOVERED, strap), 0) << "no second record under the number";
    const auto saved = nlohmann::json::parse(comms->saveUserPreferences());
    ASSERT_EQ(saved.at("Devices").size(), 1U) << saved.dump();
    EXPECT_EQ(saved.at("Devices").at(0).at("id"), handle);
    EXPECT_EQ(saved.at("Devices").at(0).at("protocols").at("ANT").at(0).at("devNum"), strap) << saved.dump();
}

// A remembered strap and a stranger whose identifier derives the same handle, in the order they
// come into range after the preferences were loaded.
struct ArrivalCase {
    const char* name;
    bool strangerFirst;
};

void PrintTo(const ArrivalCase& c, std::ostream* out)
{
    *out << c.name;
}

class RememberedDeviceTest : public DeviceManagerRadiosTest, public ::testing::WithParamInterface<ArrivalCase> {};

// A remembered device keeps its record: a stranger whose identifier derives the same handle is
// another device with the next free handle, whether it is heard before the remembered one comes
// back or after, and the remembered one connects under its record when it comes.
TEST_P(RememberedDeviceTest, ARememberedDeviceIsNeverTakenOverByAPeripheralOfTheSameHandle)
{
    constexpr const char* remembered = "5E1A00F0-0000-4000-8000-0000000A1B2C";
    constexpr const char* stranger = "5E1A00F1-0000-4000-8000-0000000A1F2C";
    const std::string rememberedId = "5e1a00f0-0000-4000-8000-0000000a1b2c";
    const std::string strangerId = "5e1a00f1-0000-4000-8000-0000000a1f2c";
    const int handle = handleFromBtleIdentifier(remembered);
    ASSERT_EQ(handleFromBtleIdentifier(stranger), handle);

    addRadio(PROTOCOL_BTLE);
    const auto document = fmt::format(
        R"({{"fileVersion": "1.0", "Devices": [{{"id": {}, "name": "Chest strap", "manufacturer": 0, "model": 0,
        "category": 16, "profile": [], "protocols": {{"BTLE": {{"id": "{}", "advertising": false, "name": "Chest strap"}}}}}}]}})",
        handle, rememberedId);
    ASSERT_TRUE(comms->loadUserPreferences(document));
    comms->startScan();
    const std::vector<std::pair<const char*, const char*>> arrivals =
        GetParam().strangerFirst
            ? std::vector<std::pair<const char*, const char*>>{{stranger, "Stranger"}, {remembered, "Chest strap"}}
            : std::vector<std::pair<const char*, const char*>>{{remembered, "Chest strap"}, {stranger, "Stranger"}};
    for (const auto& [identifier, name] : arrivals) {
        radios->addHeartRateStrap(identifier, name);
        advance(3s);
    }

    EXPECT_TRUE(radios->isConnected(remembered));
    EXPECT_FALSE(radios->isConnected(stranger));
    EXPECT_EQ(comms->getDevBtleId(handle), rememberedId);
    EXPECT_TRUE(comms->deviceIsActive(handle));
    EXPECT_GE(reports(DEVICE_EVENT_CONNECTED, handle), 1);
    const int next = handle + 1;
    EXPECT_EQ(comms->getDevBtleId(next), strangerId) << "the stranger takes the next free handle";
    EXPECT_FALSE(comms->deviceIsActive(next));

    const auto saved = nlohmann::json::parse(comms->saveUserPreferences());
    ASSERT_EQ(saved.at("Devices").size(), 1U) << saved.dump();
    EXPECT_EQ(saved.at("Devices").at(0).at("id"), handle);
    EXPECT_EQ(saved.at("Devices").at(0).at("protocols").at("BTLE").at("id"), rememberedId);
}

INSTANTIATE_TEST_SUITE_P(Arrivals, RememberedDeviceTest,
                         ::testing::Values(ArrivalCase{"StrangerFirst", true}, ArrivalCase{"StrangerAfter", false}),
                         [](const ::testing::TestParamInfo<ArrivalCase>& info) { return info.param.name; });

} // namespace
} // namespace VXCommDeviceFramework::test
