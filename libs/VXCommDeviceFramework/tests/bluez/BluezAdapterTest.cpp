// The BlueZ backend against a mock org.bluez on a private system bus: power, discovery, links,
// GATT traffic and the faults a bus peer can produce. Reports are checked as the stack and the
// device receive them.

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BluezBTLEAdapter.h"
#include "BluezCentral.h"
#include "MockBluez.h"
#include "PlatformOsWrapper.h"
#include "Recorders.h"
#include <VXCommDeviceFramework/VirtualClock.h>

namespace VXCommDeviceFramework {
namespace {

using namespace std::chrono_literals;
using test::MockBluez;
using test::RecordingDevice;
using test::RecordingStack;
using Bytes = std::vector<std::uint8_t>;

// Runs the BlueZ adapter against a mock daemon and checks what reaches a recording stack and a
// recording device. A typical test powers an adapter, scans, lets the mock publish a peripheral,
// connects to it and then causes one condition from the mock's side. Reports arrive
// asynchronously, so tests wait for an event, and use sync() where no event would mark the end of
// the work. The attach timeout runs on a virtual clock. The last test does without the fixture and
// checks which backend the factory picks.
constexpr const char* kStrap = "C0:FF:EE:00:18:0D";
constexpr const char* kTrainer = "C0:FF:EE:00:18:26";
// The library writes UUIDs in braces and the bus writes them without, so these constants go to the
// adapter as they are and to the mock through platform().
const std::string kHeartRateService = "{0000180d-0000-1000-8000-00805f9b34fb}";
const std::string kHeartRateMeasurement = "{00002a37-0000-1000-8000-00805f9b34fb}";
const std::string kBodySensorLocation = "{00002a38-0000-1000-8000-00805f9b34fb}";
const std::string kFitnessMachine = "{00001826-0000-1000-8000-00805f9b34fb}";
const std::string kControlPoint = "{00002ad9-0000-1000-8000-00805f9b34fb}";
const std::string kWithoutResponse = "{00002a26-0000-1000-8000-00805f9b34fb}";

// Drops the first and last character, turning "{0000180d-...}" into "0000180d-...". It does not
// check that they are braces, so pass only the library's form.
std::string platform(const std::string& standard)
{
    return standard.substr(1, standard.size() - 2);
}

// The last argument picks the kind of write: true goes out as a "request" that is answered, false
// as a "command" that is not.
BTLEMsg message(const std::string& service, const std::string& characteristic, const Bytes& bytes, bool response)
{
    return BTLEMsg(service, characteristic, bytes.data(), static_cast<int>(bytes.size()), response);
}

class BluezAdapterTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp() keeps the test body from running, so no test goes on without a
    // bus.
    void SetUp() override { ASSERT_TRUE(mock.isRunning()); }

    // Left out of SetUp() so that a test can decide whether hci0 exists before the backend first
    // looks at the bus.
    void makeAdapter()
    {
        central = BluezCentral::create(clock);
        ASSERT_NE(central, nullptr);
        adapter = std::make_unique<BluezBTLEAdapter>(central);
        adapter->setEventCallback(&stack);
    }
    /// An adapter on a powered hci0, scanning.
    void scanning()
    {
        // The order is needed: a scan started before the adapter is reported as connected would
        // end in BTLE_SCAN_ERROR.
        mock.addAdapter("hci0");
        makeAdapter();
        ASSERT_TRUE(stack.waitForEvent(BTLE_ADAPTER_CONNECTED));
        adapter->startScan(&stack);
        ASSERT_TRUE(stack.waitForEvent(BTLE_SCAN_STARTED));
    }
    /// A peripheral of `kind` found by the scan, connected, its services discovered.
    std::shared_ptr<INativeBTLEDevice> connected(const char* address, const char* name, const char* kind,
                                                 RecordingDevice& device)
    {
        // Needs scanning() first, since the peripheral is found only through a running scan. Fatal
        // assertions cannot be used in a function that returns a value, so a failed discovery
        // gives null and the callers assert on that.
        const auto path = mock.addPeripheral("hci0", address, name, kind);
        auto found = stack.waitForDiscovery(address);
        EXPECT_TRUE(found.has_value());
        if (!found) {
            return nullptr;
        }
        // Each step waits for the event of the one before, because services can be discovered only
        // over an established link. The device passed in has to outlive the returned object, which
        // reports to it.
        auto native = found->native;
        native->init();
        EXPECT_TRUE(native->attach(device));
        EXPECT_TRUE(device.waitForEvent(NATIVE_EVENT_CONNECTED));
        native->getAllServices();
        EXPECT_TRUE(device.waitForEvent(NATIVE_EVENT_SERVICES_DISCOVERED));
        return native;
    }
    std::string devicePath(const char* address)
    {
        // BlueZ names a device object after its address with underscores: kStrap becomes
        // /org/bluez/hci0/dev_C0_FF_EE_00_18_0D. The adapter is fixed to hci0, the one the fixture
        // adds.
        std::string path = std::string{"/org/bluez/hci0/dev_"} + address;
        std::ranges::replace(path, ':', '_');
        return path;
    }

    MockBluez mock; // first: it points the system bus at itself
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    RecordingStack stack;
    std::shared_ptr<BluezCentral> central;
    // Last member, so it goes first on destruction, while the stack it reports to and the central
    // it uses are still alive.
    std::unique_ptr<BluezBTLEAdapter> adapter;
};

TEST_F(BluezAdapterTest, PowerFollowsTheAdapterAsItComesGoesAndSwitches)
{
    makeAdapter(); // BlueZ without any adapter yet
    ASSERT_TRUE(stack.waitForEvent(BTLE_ADAPTER_DISCONNECTED));
    EXPECT_FALSE(adapter->isEnabled());
    adapter->startScan(&stack);
    // Checked without waiting: the refusal is reported before startScan() returns.
    EXPECT_EQ(stack.events().back(), BTLE_SCAN_ERROR) << "no scan without a powered adapter";
    EXPECT_EQ(adapter->scanError(), SCAN_ERROR_NOT_AVAILABLE);

    mock.addAdapter("hci0");
    ASSERT_TRUE(stack.waitForEvent(BTLE_ADAPTER_CONNECTED));
    EXPECT_TRUE(adapter->isEnabled());
    EXPECT_EQ(adapter->scanError(), SCAN_ERROR_NONE);

    // Only the property changes here and the adapter object stays on the bus; further down the
    // object itself is removed. Both have to end as a disconnection.
    mock.updateProperties("/org/bluez/hci0", "org.bluez.Adapter1", {{"Powered", sdbus::Variant{false}}});
    // The number is a running total, not a count of new events: the first disconnection came from
    // having no adapter, the second from the power-off, and the removal below makes the third.
    ASSERT_TRUE(stack.waitForEvent(BTLE_ADAPTER_DISCONNECTED, 2));
    EXPECT_FALSE(adapter->isEnabled());

    mock.updateProperties("/org/bluez/hci0", "org.bluez.Adapter1", {{"Powered", sdbus::Variant{true}}});
    ASSERT_TRUE(stack.waitForEvent(BTLE_ADAPTER_CONNECTED, 2));

    mock.removeAdapter("hci0");
    ASSERT_TRUE(stack.waitForEvent(BTLE_ADAPTER_DISCONNECTED, 3));
    EXPECT_FALSE(adapter->isEnabled());
}

TEST_F(BluezAdapterTest, DiscoveryUsesTheLowEnergyFilterAndReportsEveryAdvertisement)
{
    scanning();
    // The filter call has no event of its own to wait for, so the bus is brought up to date before
    // the mock's call list is read.
    ASSERT_TRUE(central->sync());
    const auto filters = mock.calls("/org/bluez/hci0", "SetDiscoveryFilter");
    ASSERT_EQ(filters.size(), 1U);
    // The first front() is the call and the second its only argument of interest, the dictionary
    // of filter settings.
    const auto filter = filters.front().front().get<std::map<std::string, sdbus::Variant>>();
    EXPECT_EQ(filter.at("Transport").get<std::string>(), "le");
    EXPECT_TRUE(filter.at("DuplicateData").get<bool>());

    const auto path = mock.addPeripheral("hci0", kTrainer, "Trainer FTMS", "fitness-machine");
    const auto first = stack.waitForDiscovery(kTrainer);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->name, "Trainer FTMS");
    EXPECT_EQ(first->rssi, -58);
    EXPECT_EQ(first->services, std::vector<std::string>{kFitnessMachine});
    EXPECT_EQ(first->manufacturerData, (Bytes{0x59, 0x00, 0x01, 0x02})) << "company identifier first, little-endian";
    ASSERT_NE(first->native, nullptr);

    // Each new advertisement is a new report with a new object.
    const std::map<std::string, sdbus::Variant> advertised{
        {"RSSI", sdbus::Variant{std::int16_t{-41}}},
        {"ManufacturerData",
         sdbus::Variant{std::map<std::uint16_t, sdbus::Variant>{{0x0102, sdbus::Variant{Bytes{0xAA}}}}}}};
    mock.emitSignal(path, "org.freedesktop.DBus.Properties", "PropertiesChanged", "sa{sv}as",
                    {sdbus::Variant{std::string{"org.bluez.Device1"}}, sdbus::Variant{advertised},
                     sdbus::Variant{std::vector<std::string>{}}});
    // The changed signal strength marks the new report, so the wait cannot be met by the earlier
    // one at -58.
    const auto second = stack.waitForDiscovery(kTrainer, [](const auto& d) { return d.rssi == -41; });
    ASSERT_TRUE(second.has_value());
    // The key 0x0102 is written low byte first, as 02 01, and the payload AA follows.
    EXPECT_EQ(second->manufacturerData, (Bytes{0x02, 0x01, 0xAA}));
    // Both reports still hold their objects, so the addresses cannot be equal by reuse of freed
    // memory.
    EXPECT_NE(second->native, first->native);

    // A peripheral with services and no name is reported with an empty name; one with neither is not.
    mock.updateProperties(path, "org.bluez.Device1",
                          {{"Name", sdbus::Variant{std::string{}}}, {"RSSI", sdbus::Variant{std::int16_t{-42}}}});
    const auto nameless = stack.waitForDiscovery(kTrainer, [](const auto& d) { return d.rssi == -42; });
    ASSERT_TRUE(nameless.has_value());
    EXPECT_EQ(nameless->name, "");
    // No report should come of this, so there is nothing to wait for; the loop at the end looks
    // for -43 instead.
    mock.updateProperties(
        path, "org.bluez.Device1",
        {{"UUIDs", sdbus::Variant{std::vector<std::string>{}}}, {"RSSI", sdbus::Variant{std::int16_t{-43}}}});

    adapter->stopScan();
    EXPECT_EQ(stack.events().back(), BTLE_SCAN_STOPPED);
    ASSERT_TRUE(central->sync());
    // Gives the peripheral a service again, so that it would qualify for a report. Only the
    // stopped scan can then account for the absence of -44.
    mock.updateProperties(path, "org.bluez.Device1",
                          {{"UUIDs", sdbus::Variant{std::vector<std::string>{"0000180d-0000-1000-8000-00805f9b34fb"}}},
                           {"RSSI", sdbus::Variant{std::int16_t{-44}}}});
    mock.addPeripheral("hci0", kStrap, "HR", "heart-rate");
    // Lets late signals arrive before the discoveries are examined; without it the loop could pass
    // simply by looking too early.
    ASSERT_TRUE(central->sync());
    EXPECT_EQ(mock.calls("/org/bluez/hci0", "StopDiscovery").size(), 1U);
    for (const auto& late : stack.takeDiscoveries()) {
        EXPECT_NE(late.rssi, -43) << "neither a name nor a service";
        EXPECT_NE(late.rssi, -44) << "reported after the scan stopped";
        EXPECT_NE(late.identifier, kStrap) << "reported after the scan stopped";
    }
}

TEST_F(BluezAdapterTest, HeartRateStrapConnectsDiscoversReadsAndNotifies)
{
    scanning();
    RecordingDevice device;
    const auto native = connected(kStrap, "HR", "heart-rate", device);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(device.services(), std::vector<std::string>{kHeartRateService});
    // The last field holds the GATT property bits: 0x10 is notify and 0x02 is read.
    EXPECT_EQ(device.characteristics(),
              (std::vector<RecordingDevice::Characteristic>{{kHeartRateService, kHeartRateMeasurement, 0x10},
                                                            {kHeartRateService, kBodySensorLocation, 0x02}}));

    native->readCharacteristic(kHeartRateService, kBodySensorLocation);
    auto read = device.waitForMessages(1);
    ASSERT_EQ(read.size(), 1U);
    EXPECT_EQ(read.front().service(), kHeartRateService);
    EXPECT_EQ(test::bytesOf(read.front()), Bytes{1});

    native->subscribeCharacteristic(kHeartRateService, kHeartRateMeasurement);
    // The subscription must have reached the mock before it notifies, or the first value could be
    // lost.
    ASSERT_TRUE(central->sync());
    const auto strap = devicePath(kStrap);
    // Notifications of any length arrive (up to the message's bound), an empty one too.
    const std::vector<Bytes> sent{{0x00, 0x8C}, {}, Bytes(600, 0x5A)};
    for (const auto& bytes : sent) {
        mock.notify(strap, platform(kHeartRateMeasurement), bytes);
    }
    const auto notified = device.waitForMessages(sent.size());
    // Fatal, because the loop below indexes both lists by the same position. Matching by position
    // also checks that the order is kept.
    ASSERT_EQ(notified.size(), sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(notified[i].service(), kHeartRateService);
        EXPECT_EQ(notified[i].characteristic(), kHeartRateMeasurement);
        // A value longer than the message can hold is expected cut to its first kMaxLength bytes,
        // while the 2-byte and empty ones come through whole.
        const auto kept = std::min<std::size_t>(sent[i].size(), BTLEMsg::kMaxLength);
        EXPECT_EQ(test::bytesOf(notified[i]), Bytes(sent[i].begin(), sent[i].begin() + static_cast<long>(kept)));
    }

    native->detach();
    // At least one rather than exactly one, as the confirmation from BlueZ may already have come
    // in by now.
    EXPECT_GE(device.count(NATIVE_EVENT_DISCONNECTED), 1U) << "at once";
    ASSERT_TRUE(device.waitForEvent(NATIVE_EVENT_DISCONNECTED, 2)) << "and again when BlueZ confirms";
    // Two disconnection reports, yet only one request on the bus.
    EXPECT_EQ(mock.calls(strap, "Disconnect").size(), 1U);
}

TEST_F(BluezAdapterTest, ControlPointWritesArriveWithTheirBytesAndAnswersComeBack)
{
    scanning();
    RecordingDevice device;
    const auto native = connected(kTrainer, "Trainer FTMS", "fitness-machine", device);
    ASSERT_NE(native, nullptr);
    // 0x28 is 0x08 for write plus 0x20 for indicate. The count serves as a yes or no.
    EXPECT_TRUE(std::ranges::count(device.characteristics(),
                                   RecordingDevice::Characteristic{kFitnessMachine, kControlPoint, 0x28}))
        << "write | indicate";
    // The control point answers by indication, so this has to be in place before the first command
    // is written.
    native->indicateCharacteristic(kFitnessMachine, kControlPoint);
    ASSERT_TRUE(central->sync());

    // Request control, start, then an ERG target of 250 W.
    const std::vector<Bytes> commands{{0x00}, {0x07}, {0x05, 0xFA, 0x00}};
    // The target is sent low byte first: 250 is 0x00FA, hence FA 00. Each command is finished
    // before the next one starts, and its answer repeats the opcode between 0x80 and the result
    // 0x01, so the third gives 80 05 01.
    for (std::size_t i = 0; i < commands.size(); ++i) {
        ASSERT_TRUE(native->sendMsg(message(kFitnessMachine, kControlPoint, commands[i], true)));
        // The count of finished writes is cumulative, hence i + 1.
        ASSERT_TRUE(device.waitForEvent(NATIVE_EVENT_WRITE_DONE, i + 1));
        const auto answer = device.waitForMessages(1);
        ASSERT_EQ(answer.size(), 1U);
        EXPECT_EQ(test::bytesOf(answer.front()), (Bytes{0x80, commands[i].front(), 0x01}));
    }
    const auto controlPoint = mock.characteristicPath(devicePath(kTrainer), platform(kControlPoint));
    const auto writes = mock.calls(controlPoint, "WriteValue");
    ASSERT_EQ(writes.size(), commands.size());
    // Argument 0 of WriteValue holds the bytes and argument 1 the options, where "type" tells a
    // write with response from one without.
    for (std::size_t i = 0; i < commands.size(); ++i) {
        EXPECT_EQ(writes[i][0].get<Bytes>(), commands[i]);
        const auto options = writes[i][1].get<std::map<std::string, sdbus::Variant>>();
        EXPECT_EQ(options.at("type").get<std::string>(), "request");
    }

    // Without response: only where the characteristic takes it, and nothing is answered.
    EXPECT_FALSE(native->sendMsg(message(kFitnessMachine, kControlPoint, {0x07}, false)));
    EXPECT_TRUE(native->sendMsg(message(kFitnessMachine, kWithoutResponse, {0x42}, false)));
    EXPECT_FALSE(native->sendMsg(message(kFitnessMachine, "{00002a99-0000-1000-8000-00805f9b34fb}", {0x01}, true)))
        << "no such characteristic";
    // A write without response gives no completion event, so a sync stands in for the wait before
    // the mock's calls are read.
    ASSERT_TRUE(central->sync());
    const auto quiet = mock.characteristicPath(devicePath(kTrainer), platform(kWithoutResponse));
    const auto commandWrites = mock.calls(quiet, "WriteValue");
    ASSERT_EQ(commandWrites.size(), 1U);
    const auto options = commandWrites[0][1].get<std::map<std::string, sdbus::Variant>>();
    EXPECT_EQ(options.at("type").get<std::string>(), "command");
    // Still three: the write without response must not add a completion.
    EXPECT_EQ(device.count(NATIVE_EVENT_WRITE_DONE), commands.size());
}

TEST_F(BluezAdapterTest, RefusedWritesAreReportedAsFailedWithTheirReason)
{
    struct Case {
        const char* name;
        const char* message;
        int code;
    };
    // The first error carries its ATT code in the text, 0x80. The other two have no number, so the
    // backend has to supply one: 0x03 for a write not permitted and 0x0E for the lost connection.
    // The first and third share an error name, so the name alone cannot decide.
    const std::vector<Case> cases{
        {"org.bluez.Error.Failed", "Operation failed with ATT error: 0x80", 0x80},
        {"org.bluez.Error.NotPermitted", "Write not permitted", 0x03},
        {"org.bluez.Error.Failed", "Not connected", 0x0E},
    };
    scanning();
    RecordingDevice device;
    const auto native = connected(kTrainer, "Trainer FTMS", "fitness-machine", device);
    ASSERT_NE(native, nullptr);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        mock.refuseWrites(devicePath(kTrainer), cases[i].name, cases[i].message);
        // True means only that the write was accepted for sending; the refusal follows later as an
        // event.
        ASSERT_TRUE(native->sendMsg(message(kFitnessMachine, kControlPoint, {0x00}, true)));
        ASSERT_TRUE(device.waitForEvent(NATIVE_EVENT_WRITE_FAILED, i + 1)) << cases[i].message;
        EXPECT_EQ(device.events().back(), (RecordingDevice::Event{NATIVE_EVENT_WRITE_FAILED, cases[i].code}))
            << cases[i].message;
    }
    EXPECT_EQ(device.count(NATIVE_EVENT_WRITE_DONE), 0U) << "a refused write is never done";
}

TEST_F(BluezAdapterTest, ARefusedConnectFailsAndOneThatNeverComesUpTimesOut)
{
    // Devices outlive the peripheral objects that report to them.
    RecordingDevice refused;
    // A second recorder keeps the timeout's events apart from those of the refused attempt, so
    // that "no events yet" can be checked.
    RecordingDevice waiting;
    scanning();
    const auto strap = mock.addPeripheral("hci0", kStrap, "HR", "heart-rate");
    auto found = stack.waitForDiscovery(kStrap);
    ASSERT_TRUE(found.has_value());

    mock.setConnectBehaviour(strap, "refuse");
    found->native->attach(refused);
    ASSERT_TRUE(refused.waitForEvent(NATIVE_EVENT_CONNECTION_FAILED));
    EXPECT_EQ(refused.count(NATIVE_EVENT_CONNECTED), 0U);

    // The connect request now brings up no link and no refusal, which leaves the timeout as the
    // only way for the attach to end.
    mock.setConnectBehaviour(strap, "ignore");
    // Made from the address alone, without a new scan report. It names the same peripheral as
    // kStrap, so the lookup must not depend on letter case.
    const auto retry = adapter->createDevice("c0:ff:ee:00:18:0d"); // the library's lower-case form
    ASSERT_NE(retry, nullptr);
    retry->attach(waiting);
    // The connect request and the work on the timers must be through before the clock moves; a
    // timer armed later would count its five seconds from a later start.
    ASSERT_TRUE(central->sync());
    ASSERT_TRUE(test::drain(central->timers()));
    EXPECT_TRUE(waiting.events().empty());
    // One millisecond short of the limit: 4999 + 1 = 5000. The timers are drained again so that an
    // early timeout would show up in the check below.
    clock->advance(4999ms);
    ASSERT_TRUE(test::drain(central->timers()));
    ASSERT_TRUE(central->sync());
    EXPECT_TRUE(waiting.events().empty()) << "not before five seconds";
    clock->advance(1ms);
    // A timeout is reported as a disconnection, unlike the refusal above, which gives
    // NATIVE_EVENT_CONNECTION_FAILED.
    ASSERT_TRUE(waiting.waitForEvent(NATIVE_EVENT_DISCONNECTED)) << "the attach timed out";
    EXPECT_EQ(waiting.count(NATIVE_EVENT_CONNECTED), 0U);

    EXPECT_EQ(adapter->createDevice("00:00:00:00:00:01"), nullptr) << "unknown to BlueZ";
    EXPECT_EQ(adapter->createDevice("not an address"), nullptr);
}

TEST_F(BluezAdapterTest, LostLinksAndARemovedAdapterAreReportedAsDisconnections)
{
    scanning();
    RecordingDevice device;
    const auto native = connected(kStrap, "HR", "heart-rate", device);
    ASSERT_NE(native, nullptr);

    // The link is lost from the peripheral's side, without a detach() by the library.
    mock.dropLink(devicePath(kStrap));
    ASSERT_TRUE(device.waitForEvent(NATIVE_EVENT_DISCONNECTED));
    EXPECT_FALSE(native->sendMsg(message(kHeartRateService, kBodySensorLocation, {0x01}, true))) << "no link";

    // The same object is attached again after the loss. Its services are then discovered anew, and
    // the totals of both events rise to 2.
    native->attach(device);
    ASSERT_TRUE(device.waitForEvent(NATIVE_EVENT_CONNECTED, 2)) << "the link comes back";
    native->getAllServices();
    ASSERT_TRUE(device.waitForEvent(NATIVE_EVENT_SERVICES_DISCOVERED, 2));

    // Taking the adapter away must end the link as well: the device gets its second disconnection
    // and the stack its first.
    mock.removeAdapter("hci0");
    ASSERT_TRUE(device.waitForEvent(NATIVE_EVENT_DISCONNECTED, 2));
    ASSERT_TRUE(stack.waitForEvent(BTLE_ADAPTER_DISCONNECTED));
    EXPECT_FALSE(adapter->isEnabled());
}

TEST_F(BluezAdapterTest, MalformedOrForeignSignalsAreIgnoredAndReportingGoesOn)
{
    scanning();
    RecordingDevice device;
    const auto native = connected(kStrap, "HR", "heart-rate", device);
    ASSERT_NE(native, nullptr);
    native->subscribeCharacteristic(kHeartRateService, kHeartRateMeasurement);
    const auto strap = devicePath(kStrap);
    using Properties = std::map<std::string, sdbus::Variant>;
    using Interfaces = std::map<std::string, Properties>;
    // Emits the raw signal instead of calling addPeripheral(), so that properties can be left out
    // or given the wrong type.
    const auto added = [&](const std::string& path, const Properties& properties) {
        mock.emitSignal(
            "/", "org.freedesktop.DBus.ObjectManager", "InterfacesAdded", "oa{sa{sv}}",
            {sdbus::Variant{sdbus::ObjectPath{path}}, sdbus::Variant{Interfaces{{"org.bluez.Device1", properties}}}});
    };
    const auto variant = [](auto value) { return sdbus::Variant{value}; };

    // Signals of the wrong shape.
    mock.emitSignal("/", "org.freedesktop.DBus.ObjectManager", "InterfacesAdded", "s", {variant(std::string{"x"})});
    mock.emitSignal("/", "org.freedesktop.DBus.ObjectManager", "InterfacesRemoved", "u", {variant(7U)});
    mock.emitSignal(strap, "org.freedesktop.DBus.Properties", "PropertiesChanged", "i", {variant(1)});
    // Properties of the wrong type, or missing.
    added("/org/bluez/hci0/dev_00_00_00_00_00_01",
          {{"Name", variant(std::string{"No address"})}, {"RSSI", variant(std::int16_t{-50})}});
    added("/org/bluez/hci0/dev_00_00_00_00_00_02", {{"Address", variant(42)},
                                                    {"Name", variant(std::string{"Bad address"})},
                                                    {"RSSI", variant(std::int16_t{-50})}});
    // The address is good but the signal strength is a string, so this device must not be reported
    // at all.
    added("/org/bluez/hci0/dev_00_00_00_00_00_03",
          {{"Address", variant(std::string{"00:00:00:00:00:03"})},
           {"Name", variant(7)},
           {"RSSI", variant(std::string{"loud"})},
           {"UUIDs", variant(std::string{"180d"})},
           {"ManufacturerData", variant(std::map<std::uint16_t, sdbus::Variant>{{1, variant(std::string{"x"})}})}});
    // Address, name and signal strength are good and only the two lists have the wrong type. This
    // device has to be reported, with both lists empty.
    added("/org/bluez/hci0/dev_00_00_00_00_00_04", {{"Address", variant(std::string{"00:00:00:00:00:04"})},
                                                    {"Name", variant(std::string{"Shapeless"})},
                                                    {"RSSI", variant(std::int16_t{-60})},
                                                    {"UUIDs", variant(std::vector<std::int32_t>{1, 2})},
                                                    {"ManufacturerData", variant(std::vector<std::uint8_t>{1, 2, 3})}});
    // A string in place of the boolean must not be taken for a lost link; the zero disconnections
    // at the end check this.
    mock.updateProperties(strap, "org.bluez.Device1", {{"Connected", variant(std::string{"no"})}});
    const auto measurement = mock.characteristicPath(strap, platform(kHeartRateMeasurement));
    // The string must not turn into a message either: exactly one message is expected below, the
    // genuine notification.
    mock.updateProperties(measurement, "org.bluez.GattCharacteristic1", {{"Value", variant(std::string{"bytes"})}});
    // A peer that is not BlueZ cannot speak for it.
    auto impostor = sdbus::createObject(mock.connection(), "/org/bluez/hci0");
    // This signal is well formed and has the path and interface of a genuine power-off, so only
    // its sender can give it away.
    impostor->emitSignal("PropertiesChanged")
        .onInterface("org.freedesktop.DBus.Properties")
        .withArguments(std::string{"org.bluez.Adapter1"}, Properties{{"Powered", variant(false)}},
                       std::vector<std::string>{});

    // A sender's signals arrive in the order sent, so once the fourth device is seen, those for
    // the first three have been delivered too and their absence means something.
    const auto shapeless = stack.waitForDiscovery("00:00:00:00:00:04");
    ASSERT_TRUE(shapeless.has_value()) << "the good properties still count";
    EXPECT_EQ(shapeless->name, "Shapeless");
    EXPECT_TRUE(shapeless->services.empty());
    EXPECT_TRUE(shapeless->manufacturerData.empty());

    mock.notify(strap, platform(kHeartRateMeasurement), {0x00, 0x50});
    const auto values = device.waitForMessages(1);
    ASSERT_EQ(values.size(), 1U);
    EXPECT_EQ(test::bytesOf(values.front()), (Bytes{0x00, 0x50})) << "the link and its values go on";
    EXPECT_TRUE(adapter->isEnabled()) << "the impostor's power-off was ignored";
    EXPECT_EQ(device.count(NATIVE_EVENT_DISCONNECTED), 0U);
    for (const auto& discovery : stack.takeDiscoveries()) {
        EXPECT_NE(discovery.identifier, "00:00:00:00:00:03") << "no signal strength of the right type";
        EXPECT_TRUE(discovery.identifier == kStrap || discovery.identifier == "00:00:00:00:00:04")
            << discovery.identifier;
    }
}

} // namespace
} // namespace VXCommDeviceFramework

namespace VXCommDeviceFramework {
namespace {

TEST(BluezSelectionTest, TheFactoryPicksBluezWhenItHasAnAdapterOrIsTold)
{
    struct Case {
        const char* setting; // VX_BLUETOOTH; null: unset
        bool adapter;
        const char* expected; // "bluez", "simulated" or "none"
    };
    // Without a setting, the presence of an adapter decides. "bluez" is chosen even with no
    // adapter, "simulated" wins over a present one, and an unknown value counts as no setting.
    const std::vector<Case> cases{
        {nullptr, false, "none"},         {"bluez", false, "bluez"}, {nullptr, true, "bluez"},
        {"simulated", true, "simulated"}, {"other", true, "bluez"},
    };
    test::MockBluez mock;
    ASSERT_TRUE(mock.isRunning());
    bool added = false;
    for (const auto& c : cases) {
        if (c.adapter && !added) {
            mock.addAdapter("hci0");
            added = true;
        }
        // The adapter stays once added, so a case without one placed after that point would run
        // under the wrong conditions.
        ASSERT_TRUE(!added || c.adapter) << "cases without an adapter come first";
        if (c.setting != nullptr) {
            ::setenv("VX_BLUETOOTH", c.setting, 1);
        } else {
            ::unsetenv("VX_BLUETOOTH");
        }
        // Depends on the bus alone; the setting must not change this answer.
        EXPECT_EQ(bluezHasAdapter(), c.adapter);
        // Made anew in each round, after the variable is set, so that no choice carries over from
        // the case before.
        PlatformOsWrapper wrapper;
        const auto adapter = wrapper.getBTLEAdapter();
        // Null is tested first. An adapter that is not the BlueZ one is taken to be the simulated
        // one, without checking its type.
        const std::string chosen = adapter == nullptr                                          ? "none"
                                   : dynamic_cast<BluezBTLEAdapter*>(adapter.get()) != nullptr ? "bluez"
                                                                                               : "simulated";
        EXPECT_EQ(chosen, c.expected) << (c.setting != nullptr ? c.setting : "unset") << " adapter " << c.adapter;
    }
    ::unsetenv("VX_BLUETOOTH");
}

} // namespace
} // namespace VXCommDeviceFramework
