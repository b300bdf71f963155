/*
 * Exercises the device registry: how advertisements, ANT broadcasts and restored records become
 * devices with unique handles, and how those devices are listed, activated and timed out. A
 * virtual clock is shared by the fixture and the registries that tests create themselves, so
 * timeouts pass without real waiting. Activation work runs on the registry's timer thread, and
 * tests drain that thread before they compare the reports collected by a recording delegate.
 * Table-driven tests mostly build a new registry per row, because handles taken in one row would
 * change the outcome of the next.
 */
#include <algorithm>
#include <string>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ANTMsg.h"
#include "DeviceManager.h"
#include "support/Borrowed.h"
#include "support/FakeAntStack.h"
#include "support/FakeNativeDevice.h"
#include "support/RecordingDelegate.h"
#include "support/Waiting.h"
#include <VXCommDeviceFramework/DeviceHandle.h>
#include <VXCommDeviceFramework/VirtualClock.h>

using namespace VXCommDeviceFramework;

namespace {

class DeviceManagerTest : public ::testing::Test {
protected:
    DeviceManagerTest()
    {
        registry.setDelegate(&events);
        registry.setDefaultBtleParamters();
    }
    // Detaching the recorder here, before the members are destroyed, keeps it from being told
    // anything while the registry is torn down.
    ~DeviceManagerTest() override { registry.setDelegate(nullptr); }

    // Advertises the heart-rate service unless told otherwise.
    void advertise(const std::string& identifier, const std::string& name = "", int rssi = -60,
                   const std::vector<std::string>& services = {"{0000180d-0000-1000-8000-00805f9b34fb}"})
    {
        registry.addDevice(identifier, name, rssi, services, {}, nullptr);
    }

    // Declaration order matters: the registry is built from the clock, so the clock comes first.
    // Members are destroyed in reverse, so the registry goes while the clock and the recorder
    // still exist.
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    test::RecordingDelegate events;
    DeviceManager registry{clock};
};

TEST_F(DeviceManagerTest, TwoAdvertisementsOfOnePeripheralRegisterItOnce)
{
    advertise("aa:bb:cc:dd:ee:ff", "HRM-1", -70);
    advertise("AA:BB:CC:DD:EE:FF", "Other", -50);
    EXPECT_EQ(registry.size(), 1U);
    // The handle comes from the last two bytes of the identifier, ee:ff. The two spellings differ
    // in case alone and have to reach one record, which keeps the first spelling.
    const Device* device = registry.findDeviceId(0xEEFF);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->getSignalStrength(), -50);
    EXPECT_EQ(device->getBtleName(), "HRM-1"); // the first non-empty name stays
    EXPECT_EQ(device->getBtleId(), "aa:bb:cc:dd:ee:ff");
    // A report line reads event code, handle, name, global id, category: 0xEEFF is 61183 in
    // decimal and "eeff" as global id. The second advertisement changed the signal strength but
    // added no report.
    EXPECT_EQ(events.events(), std::vector<std::string>{"device 0 61183 HRM-1 eeff 16"}); // heart rate by its service
}

struct CollisionCase {
    const char* name;
    std::vector<std::string> identifiers; // advertised in this order
    std::vector<int> handles;             // the handle each one ends up with
};

TEST_F(DeviceManagerTest, TwoPeripheralsNeverShareAHandle)
{
    // A taken handle is resolved by trying the next number up. 8888 is 0x22B8, so a second
    // peripheral on 0x22B7 steps over it to 0x22B9, and the search after 0xFFFF continues at
    // 0x0000 to stay within 16 bits.
    const CollisionCase cases[] = {
        {"next free", {"11:22:33:44:0e:ff", "99:88:77:66:0e:ff"}, {0x0EFF, 0x0F00}},
        {"reserved 8888 is never given", {"11:22:33:44:22:b8"}, {0x22B9}},
        {"skips 8888 when searching", {"11:22:33:44:22:b7", "55:66:77:88:22:b7"}, {0x22B7, 0x22B9}},
        {"wraps at the top", {"11:22:33:44:ff:ff", "55:66:77:88:ff:ff"}, {0xFFFF, 0x0000}},
        {"three on one handle",
         {"a1:a1:a1:a1:12:34", "b2:b2:b2:b2:12:34", "c3:c3:c3:c3:12:34"},
         {0x1234, 0x1235, 0x1236}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new registry per row, since handles taken by one row would shift the results of the
        // next.
        DeviceManager fresh(clock);
        for (const auto& identifier : c.identifiers) {
            for (int report = 0; report < 2; ++report) { // a second report keeps the handle
                fresh.addDevice(identifier, "dev", -60, {}, {}, nullptr);
            }
        }
        EXPECT_EQ(fresh.size(), c.identifiers.size());
        for (std::size_t i = 0; i < c.identifiers.size(); ++i) {
            // Looked up by identifier, because the handle is the value under test. The explicit
            // string_view picks that overload.
            const Device* device = fresh.findDeviceId(std::string_view{c.identifiers[i]});
            ASSERT_NE(device, nullptr);
            EXPECT_EQ(device->getHandler(), c.handles[i]);
            EXPECT_EQ(device->getBtleId(), c.identifiers[i]);
        }
        EXPECT_EQ(fresh.findDeviceId(kReservedWatchHandle), nullptr);
    }
}

TEST_F(DeviceManagerTest, DeviceMetByAntThenBtleBecomesOneDeviceWithBothProtocols)
{
    // The ANT device number equals the handle derived from the identifier advertised next, ee:ff,
    // and that match is what joins the two into one record.
    registry.addDevice(0, 57, 0x78, 0xEEFF);
    advertise("aa:bb:cc:dd:ee:ff", "HRM");
    ASSERT_EQ(registry.size(), 1U);
    const Device* device = registry.findDeviceId(0xEEFF);
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->hasProtocol(PROTOCOL_ANT));
    EXPECT_TRUE(device->hasProtocol(PROTOCOL_BTLE));
    const auto log = events.events();
    // At least two reports are required, as the loop below starts at the second and would check
    // nothing if there were just one.
    ASSERT_GE(log.size(), 2U);
    EXPECT_TRUE(log[0].starts_with("device 0 61183"));
    for (std::size_t i = 1; i < log.size(); ++i) {
        EXPECT_TRUE(log[i].starts_with("device 1 61183")) << log[i]; // the Bluetooth side is an update
    }
}

TEST_F(DeviceManagerTest, AntDeviceNumber8888GetsAnotherHandle)
{
    registry.addDevice(1, 57, 0x78, kReservedWatchHandle);
    // The repeat has to find the record stored under 8889. If the lookup compared the number 8888
    // with handles, it would miss and register the strap again.
    registry.addDevice(1, 57, 0x78, kReservedWatchHandle);
    ASSERT_EQ(registry.size(), 1U);
    EXPECT_EQ(registry.findDeviceId(kReservedWatchHandle), nullptr);
    EXPECT_NE(registry.findDeviceId(kReservedWatchHandle + 1), nullptr);
}

// A broadcast data page of a heart-rate strap with ANT device number `number` on channel 1.
ANTMsg strapPage(int number)
{
    // Bytes 10 and 11 hold the device number, low byte first, and byte 12 the device type. For
    // 8888 (0x22B8) byte 10 is 0xB8 and byte 11 is 0x22. Bytes not set here stay zero.
    std::vector<std::uint8_t> raw(13, 0);
    raw[0] = 1;
    raw[10] = static_cast<std::uint8_t>(number & 0xFF);
    raw[11] = static_cast<std::uint8_t>(number >> 8);
    raw[12] = 0x78;
    return {ANTMsg::kBroadcastData, raw.data(), static_cast<int>(raw.size())};
}

// An ANT device whose handle had to be another than its number keeps the number: every call to
// the ANT stack (channels opened and closed, pages requested) names the device by it, and its
// broadcasts reach the same record.
TEST_F(DeviceManagerTest, AnAntDeviceKeepsItsNumberWhenItsHandleIsReassigned)
{
    // One way for a device's handle to differ from its ANT number. In these rows the handle ends
    // up one above the number, because the number itself is reserved or already in use as another
    // device's handle.
    struct Case {
        const char* name;
        std::vector<std::string> peripheralsBefore; // Bluetooth LE identifiers advertised first
        std::vector<int> antBefore;                 // ANT device numbers heard first
        bool restored;                              // the record comes from the preferences
        int number;
        int handle;
    };
    // In the second row the strap numbered 8888 takes handle 8889, so the strap numbered 8889
    // moves on to 8890. In the third, the second peripheral is pushed from 0x0EFF to 0x0F00, the
    // very number of the strap that follows.
    const Case cases[] = {
        {"8888 is reserved", {}, {}, false, kReservedWatchHandle, kReservedWatchHandle + 1},
        {"its handle went to the strap numbered 8888",
         {},
         {kReservedWatchHandle},
         false,
         kReservedWatchHandle + 1,
         kReservedWatchHandle + 2},
        {"its handle went to a peripheral in a collision",
         {"11:22:33:44:0e:ff", "99:88:77:66:0e:ff"},
         {},
         false,
         0x0F00,
         0x0F01},
        {"restored under the handle it was given", {}, {}, true, kReservedWatchHandle, kReservedWatchHandle + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::FakeAntStack stack; // outlives the registry
        DeviceManager fresh(clock);
        fresh.setProtocolStack(PROTOCOL_ANT, test::borrowed(stack));
        fresh.setProtocolStatus(PROTOCOL_ANT, true);
        for (const auto& identifier : c.peripheralsBefore) {
            fresh.addDevice(identifier, "dev", -60, {}, {}, nullptr);
        }
        for (const int number : c.antBefore) {
            fresh.addDevice(0, 57, 0x78, number);
        }
        auto& timers = fresh.helper().getTimerManager();
        // Work started by the devices added so far must finish before the recorded calls are
        // thrown away. A late call for one of them would carry another number and fail the last
        // loop of this test.
        ASSERT_TRUE(test::drain(timers));
        (void)stack.take();

        if (c.restored) {
            // The record stores the handle as "id" and the ANT number as "devNum", so restoring
            // has to keep two different values. Device type 120 is the 0x78 used elsewhere here,
            // and doubled braces are how fmt writes a literal brace.
            fresh.restoreDevice(nlohmann::json::parse(fmt::format(
                R"({{"id": {}, "name": "Strap", "manufacturer": 0, "model": 0, "category": 16, "profile": [120],
                "protocols": {{"ANT": [{{"devNum": {}, "devType": 120, "key": 0, "period": 8070, "rf": 57}}]}}}})",
                c.handle, c.number)));
        } else {
            fresh.addDevice(0, 57, 0x78, c.number);
        }
        Device* device = fresh.findDeviceId(c.handle);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->antDeviceNumber(), c.number);
        // Taken before the broadcast, to show that the page reaches the existing record and adds
        // none.
        const std::size_t registered = fresh.size();

        // Going inactive and draining first makes the activation that follows start from a closed
        // state, so its open call is among those recorded.
        device->activate(false);
        ASSERT_TRUE(test::drain(timers));
        device->activate(true);
        fresh.addDevice(0, 57, strapPage(c.number));
        ASSERT_TRUE(test::drain(timers));
        EXPECT_EQ(fresh.size(), registered) << "the broadcast is the same device's";
        EXPECT_TRUE(device->isAntAvailable());
        device->activate(false);
        ASSERT_TRUE(test::drain(timers));

        const auto calls = stack.take();
        // The number in four hex digits, as the fake prints it: 8888 gives "for 22b8", while its
        // handle 8889 would show as 22b9.
        const std::string named = fmt::format("for {:04x}", c.number);
        EXPECT_NE(std::ranges::find(calls, "open 78 net 0 period 8070 " + named), calls.end())
            << fmt::format("{}", fmt::join(calls, "; "));
        EXPECT_NE(std::ranges::find(calls, "close 78 " + named), calls.end());
        // Finding the open and close calls is not enough: a single call naming the device by its
        // handle has to fail the test too.
        for (const auto& call : calls) {
            EXPECT_TRUE(call.ends_with(named)) << call;
        }
    }
}

TEST_F(DeviceManagerTest, FlushHidesEveryDeviceButQueriesStillAnswer)
{
    advertise("aa:bb:cc:dd:00:01", "one");
    advertise("aa:bb:cc:dd:00:02", "two");
    EXPECT_EQ(registry.countTotal(CATEGORY_NONE), 2);
    registry.flushDeviceCache();
    EXPECT_TRUE(registry.discoveredDeviceList(CATEGORY_NONE).empty());
    EXPECT_EQ(registry.countTotal(CATEGORY_NONE), 0);
    // Flushing empties the lists and counts but keeps the record, so a lookup by handle still
    // finds the device with its name.
    ASSERT_NE(registry.findDeviceId(1), nullptr);
    EXPECT_EQ(registry.findDeviceId(1)->getBtleName(), "one");
    events.clear();
    advertise("aa:bb:cc:dd:00:01");
    EXPECT_EQ(registry.discoveredDeviceList(CATEGORY_NONE), std::vector<int>{1});
    // The new advertisement carried no name. The report shows "one" from the kept record, and its
    // code 0 announces the device as newly discovered, not updated.
    EXPECT_EQ(events.events(), std::vector<std::string>{"device 0 1 one 0001 16"});
}

TEST_F(DeviceManagerTest, RemoveDisconnectedKeepsOnlyActivatedDevices)
{
    advertise("aa:bb:cc:dd:00:01");
    advertise("aa:bb:cc:dd:00:02");
    // Neither device was given a native peripheral, so it is this activation that sets device 2
    // apart from device 1.
    registry.findDeviceId(2)->activate(true);
    registry.removeDisconnectedDevices();
    EXPECT_EQ(registry.discoveredDeviceList(CATEGORY_NONE), std::vector<int>{2});
}

TEST_F(DeviceManagerTest, CountsAndListsFilterByExactCategory)
{
    // Advertised in the order 3, 1, 2 so that the list {1, 3} below shows ordering by handle and
    // not by arrival. The empty service lists leave the category to the test.
    advertise("aa:bb:cc:dd:00:03", "", -60, {});
    advertise("aa:bb:cc:dd:00:01", "", -60, {});
    advertise("aa:bb:cc:dd:00:02", "", -60, {});
    registry.findDeviceId(1)->updateCategory(CATEGORY_SPEED_CADENCE);
    registry.findDeviceId(2)->updateCategory(CATEGORY_SPEED);
    registry.findDeviceId(3)->updateCategory(CATEGORY_SPEED_CADENCE);
    EXPECT_EQ(registry.countTotal(CATEGORY_NONE), 3);
    EXPECT_EQ(registry.countTotal(CATEGORY_SPEED_CADENCE), 2);
    EXPECT_EQ(registry.discoveredDeviceList(CATEGORY_SPEED_CADENCE), (std::vector<int>{1, 3}));
    // Categories are compared whole: the two speed-and-cadence devices do not count as cadence
    // devices. CATEGORY_NONE, in contrast, applies no filter.
    EXPECT_EQ(registry.countTotal(CATEGORY_CADENCE), 0);

    Device* connected = registry.findDeviceId(3);
    // Being available takes both a ready link and an activation, so setting the link state alone
    // leaves the count at 0.
    connected->setBtleStatus(BTLE_STATUS_READY);
    EXPECT_EQ(registry.countAvailable(CATEGORY_NONE), 0); // connected but not activated
    connected->activate(true);
    EXPECT_EQ(registry.countAvailable(CATEGORY_NONE), 1);
    EXPECT_EQ(registry.connectedDeviceList(CATEGORY_SPEED_CADENCE), std::vector<int>{3});
    EXPECT_TRUE(registry.connectedDeviceList(CATEGORY_SPEED).empty());
}

struct KnownModelCase {
    const char* advertisedName;
    const char* displayName; // "" when no entry applies
};

TEST_F(DeviceManagerTest, KnownModelMatchesByNameBeginning)
{
    // The whole stored beginning has to match, including case. "SMB1V3-1234" starts with
    // "SMB1V3-", whereas "SMB1-V3" starts with "SMB1-" and gets the V2 entry in spite of its
    // ending.
    const KnownModelCase cases[] = {
        {"SMB1V3-1234", "Bodytone SMB1 V3"},
        {"SMB1-V3", "Bodytone SMB1 V2"},
        {"smb1-lower", ""},
        {"", ""},
    };
    // Each row needs its own device. The two bytes of the handle become the end of the identifier,
    // so 0x100 is advertised as 01:00 and can be looked up by the same number.
    int handle = 0x100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.advertisedName);
        advertise(fmt::format("aa:bb:cc:dd:{:02x}:{:02x}", handle >> 8, handle & 0xFF), c.advertisedName);
        EXPECT_EQ(registry.findDeviceId(handle)->customParameters().getDisplayName(), c.displayName);
        ++handle;
    }
    const auto v2 = registry.knownDevices().at("SMB1-");
    // The has... calls tell whether an entry states a flag, the is... calls what it states. The
    // built-in entry says nothing about ERG.
    EXPECT_TRUE(v2.hasSimulationParameter());
    EXPECT_TRUE(v2.isSumulationSupported());
    EXPECT_FALSE(v2.hasERGParameter());
}

TEST_F(DeviceManagerTest, EmptyBeginningMatchesAnEmptyName)
{
    // The flags are strings here. "false" counts as stated, so simulation has a parameter and is
    // still unsupported, which differs from a missing flag.
    ASSERT_TRUE(registry.loadBTLEParameters(
        R"({"KnownDevices":[{"displayName":"Any","BTLENameBeginning":"","simulationSupported":"false","ergSupported":"true"}]})"));
    advertise("aa:bb:cc:dd:00:01", "");
    const auto entry = registry.findDeviceId(1)->customParameters();
    EXPECT_EQ(entry.getDisplayName(), "Any");
    EXPECT_TRUE(entry.hasSimulationParameter());
    EXPECT_FALSE(entry.isSumulationSupported());
    EXPECT_TRUE(entry.isERGSupported());
}

struct ParametersCase {
    const char* name;
    const char* document;
    bool loads;
    std::vector<std::string> beginnings; // table afterwards
};

TEST_F(DeviceManagerTest, BtleParametersLoadOrFallBackToTheBuiltInTable)
{
    // The rows share one registry and their order matters. "K" is loaded when the first failing
    // row runs, so the built-in names expected there show that a failed load replaces the previous
    // table instead of keeping it. Good records read before a bad one are dropped as well.
    const ParametersCase cases[] = {
        {"flags as JSON booleans are not stated",
         R"({"KnownDevices":[{"displayName":"X","BTLENameBeginning":"X-","simulationSupported":true,"ergSupported":true}]})",
         true,
         {"X-"}},
        {"first of two equal beginnings stays",
         R"({"KnownDevices":[{"displayName":"First","BTLENameBeginning":"K"},{"displayName":"Second","BTLENameBeginning":"K"}]})",
         true,
         {"K"}},
        {"missing KnownDevices", R"({"Other":[]})", false, {"SMB1-", "SMB1V3-"}},
        {"bad record after good ones",
         R"({"KnownDevices":[{"displayName":"A","BTLENameBeginning":"A"},{"displayName":"B","BTLENameBeginning":"B"},{"BTLENameBeginning":"C"}]})",
         false,
         {"SMB1-", "SMB1V3-"}},
        {"not JSON", "{", false, {"SMB1-", "SMB1V3-"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(registry.loadBTLEParameters(c.document), c.loads);
        std::vector<std::string> beginnings;
        for (const auto& [beginning, entry] : registry.knownDevices()) {
            beginnings.push_back(beginning);
        }
        EXPECT_EQ(beginnings, c.beginnings);
    }
    // Loaded again because the last row left the built-in table in place; this time the entry
    // itself shows which duplicate won.
    ASSERT_TRUE(registry.loadBTLEParameters(
        R"({"KnownDevices":[{"displayName":"First","BTLENameBeginning":"K"},{"displayName":"Second","BTLENameBeginning":"K"}]})"));
    EXPECT_EQ(registry.knownDevices().at("K").getDisplayName(), "First");
    // An unusable flag value does not reject the document: the JSON boolean and the string "maybe"
    // both load and count as not stated.
    ASSERT_TRUE(registry.loadBTLEParameters(
        R"({"KnownDevices":[{"displayName":"X","BTLENameBeginning":"X-","simulationSupported":true,"ergSupported":"maybe"}]})"));
    EXPECT_FALSE(registry.knownDevices().at("X-").hasSimulationParameter());
    EXPECT_FALSE(registry.knownDevices().at("X-").hasERGParameter());
}

TEST_F(DeviceManagerTest, SilentDeviceTimesOutAfterFifteenVirtualSeconds)
{
    advertise("aa:bb:cc:dd:00:01");
    const Device* device = registry.findDeviceId(1);
    // The limit is exclusive: at exactly 15 s of silence the device is still present, and at
    // 15.001 s it has timed out. A new advertisement restarts the count.
    clock->advance(std::chrono::seconds{15});
    EXPECT_FALSE(device->incomingMsgTimeout());
    clock->advance(std::chrono::milliseconds{1});
    EXPECT_TRUE(device->incomingMsgTimeout());
    advertise("aa:bb:cc:dd:00:01");
    EXPECT_FALSE(device->incomingMsgTimeout());
}

struct ConnectionCase {
    const char* name;
    bool failConnect;
    std::vector<std::string> afterActivate;
};

TEST_F(DeviceManagerTest, ActivationConnectsThroughTheNativePeripheralOnTheTimerThread)
{
    // The leading code is 1 for an update, 2 for connected, 3 for failed. The device is advertised
    // without services, so its category is still 0 when the connection fails and becomes 16 once
    // discovery has run.
    const ConnectionCase cases[] = {
        // Discovery finds the heart-rate service: an update with the category, then connected.
        {"connects", false, {"device 1 1 HRM 0001 16", "device 2 1 HRM 0001 16"}},
        {"fails", true, {"device 3 1 HRM 0001 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::RecordingDelegate log;
        DeviceManager fresh(clock);
        fresh.setDelegate(&log);
        fresh.setProtocolStatus(PROTOCOL_BTLE, true);
        auto native = std::make_unique<test::FakeNativeDevice>();
        native->failConnect = c.failConnect;
        // Ownership moves into the registry with the std::move below, so this plain pointer is
        // what the test reads the counter through. It may be used just as long as the registry
        // keeps the peripheral.
        auto* peripheral = native.get();
        fresh.addDevice("aa:bb:cc:dd:00:01", "HRM", -60, {}, {}, std::move(native));
        EXPECT_EQ(peripheral->inits.load(), 1);
        // Drops the reports made by adding the device, which are not part of what the activation
        // produces.
        log.clear();
        Device* device = fresh.findDeviceId(1);
        device->activate(true);
        // Connecting, discovering services and ending discovery each queue the next step; the
        // number of hops is not the point, so drain until the expected reports are in (bounded).
        for (int pass = 0; pass < 20 && log.events().size() < c.afterActivate.size(); ++pass) {
            ASSERT_TRUE(test::drain(fresh.helper().getTimerManager()));
        }
        // The loop stops as soon as enough reports are in. This extra drain gives a surplus report
        // time to arrive, and the exact comparison then catches it.
        ASSERT_TRUE(test::drain(fresh.helper().getTimerManager()));
        EXPECT_EQ(log.events(), c.afterActivate);
        EXPECT_EQ(fresh.connectedDeviceList(CATEGORY_NONE).size(), c.failConnect ? 0U : 1U);
        log.clear();
        device->activate(false);
        // A failed attempt leaves nothing to disconnect, so deactivating must stay silent. With no
        // reports expected the loop below does not run, and the single drain after it does the
        // waiting.
        const auto afterDeactivate =
            c.failConnect ? std::vector<std::string>{} : std::vector<std::string>{"device 4 1 HRM 0001 16"};
        for (int pass = 0; pass < 20 && log.events().size() < afterDeactivate.size(); ++pass) {
            ASSERT_TRUE(test::drain(fresh.helper().getTimerManager()));
        }
        ASSERT_TRUE(test::drain(fresh.helper().getTimerManager()));
        EXPECT_EQ(log.events(), afterDeactivate);
        fresh.setDelegate(nullptr);
    }
}

// The timer thread brings the link up while `activate` is still running on the caller's thread:
// whichever side is faster, one activation is one CONNECTED report.
TEST_F(DeviceManagerTest, EachOfAThousandActivationsReportsConnectedOnce)
{
    test::RecordingDelegate log;
    DeviceManager fresh(clock);
    fresh.setDelegate(&log);
    fresh.setProtocolStatus(PROTOCOL_BTLE, true);
    fresh.addDevice("aa:bb:cc:dd:00:01", "HRM", -60, {}, {}, std::make_unique<test::FakeNativeDevice>());
    Device* device = fresh.findDeviceId(1);
    ASSERT_NE(device, nullptr);
    const auto reports = [&log](CommsDeviceEvents event) {
        // The space after the code keeps a longer code from matching: "device 2 " does not fit a
        // line starting with "device 20".
        const std::string prefix = fmt::format("device {} ", static_cast<int>(event));
        return std::ranges::count_if(log.events(),
                                     [&prefix](const std::string& line) { return line.starts_with(prefix); });
    };
    auto& timers = fresh.helper().getTimerManager();
    for (int round = 0; round < 1000; ++round) {
        log.clear();
        device->activate(true);
        // At most 20 passes, so a report that never comes fails the count below instead of looping
        // without end.
        for (int pass = 0; pass < 20 && reports(DEVICE_EVENT_CONNECTED) == 0; ++pass) {
            ASSERT_TRUE(test::drain(timers));
        }
        // Drained once more after the report was seen, since the fault looked for is a second one
        // that arrives slightly later.
        ASSERT_TRUE(test::drain(timers));
        ASSERT_EQ(reports(DEVICE_EVENT_CONNECTED), 1) << "round " << round;
        // The device has to be fully down again before the next round, or that round's activation
        // would not bring up a new link.
        device->activate(false);
        for (int pass = 0; pass < 20 && reports(DEVICE_EVENT_DISCONNECTED) == 0; ++pass) {
            ASSERT_TRUE(test::drain(timers));
        }
        ASSERT_TRUE(test::drain(timers));
        ASSERT_EQ(reports(DEVICE_EVENT_DISCONNECTED), 1) << "round " << round;
    }
    fresh.setDelegate(nullptr);
}

// A remembered advertiser is supervised from the start: one that never shows up is reported lost
// after 5 s (and so stops needing a scan); one heard meanwhile gets the usual 15 s from its last
// advertisement.
TEST_F(DeviceManagerTest, RestoredAdvertiserThatStaysSilentIsReportedLost)
{
    // The id 4660 is 0x1234, which agrees with the last two bytes of the stored identifier.
    const auto record = nlohmann::json::parse(R"({"id": 4660, "name": "Keiser", "manufacturer": 0, "model": 0,
        "category": 1, "profile": [],
        "protocols": {"BTLE": {"id": "aa:bb:cc:dd:12:34", "advertising": true, "name": "M3"}}})");
    struct Case {
        const char* name;
        bool heard;
        std::chrono::milliseconds lostAfter;
    };
    // The deadline counts from the restore. For the second row it is 1 s until the device is heard
    // plus 15 s of silence, 16 s in all.
    const Case cases[] = {{"never heard", false, std::chrono::milliseconds{5000}},
                          {"heard at 1 s", true, std::chrono::milliseconds{16000}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::RecordingDelegate log;
        DeviceManager fresh(clock);
        fresh.setDelegate(&log);
        Device* device = fresh.restoreDevice(record);
        ASSERT_NE(device, nullptr);
        EXPECT_TRUE(fresh.needBtleScanning());
        auto& timers = fresh.helper().getTimerManager();
        // The fixture's clock runs on from row to row, so deadlines are relative to this reading
        // and not to zero.
        const auto start = clock->now();
        if (c.heard) {
            clock->advance(std::chrono::seconds{1});
            device->registerMessage(PROTOCOL_BTLE);
        }
        // 1 ms before the deadline, at 4.999 s or 15.999 s, the device must still ask for
        // scanning. Advancing to a fixed point, not by a step, makes the row that already used 1 s
        // come out right.
        clock->advanceTo(start + c.lostAfter - std::chrono::milliseconds{1});
        ASSERT_TRUE(test::drain(timers));
        // A second pass, for work that jobs of the first one may have queued.
        ASSERT_TRUE(test::drain(timers));
        EXPECT_TRUE(fresh.needBtleScanning());
        log.clear();
        clock->advanceTo(start + c.lostAfter + std::chrono::milliseconds{1});
        ASSERT_TRUE(test::drain(timers));
        ASSERT_TRUE(test::drain(timers));
        const auto events = log.events();
        // Exactly one report, although the clock passed the deadline and the thread was drained
        // twice. Giving up on the device is also what ends the need for scanning.
        ASSERT_EQ(events.size(), 1U);
        EXPECT_TRUE(events.front().starts_with("device 3 4660 ")) << events.front(); // connection failed
        EXPECT_FALSE(fresh.needBtleScanning());
        fresh.setDelegate(nullptr);
    }
}

} // namespace
