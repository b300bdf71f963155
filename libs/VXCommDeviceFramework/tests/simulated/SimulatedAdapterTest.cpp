// The simulated adapter end to end in virtual time: scans, links, GATT traffic and the faults it
// can be told to produce. Reports are checked as the stack and the device receive them.

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ANTManufacturer.h"
#include "BTLEMsg.h"
#include "BTLEServices.h"
#include "FitnessMachineTrainer.h"
#include "IBTLE.h"
#include "IDevice.h"
#include "INativeBTLEDevice.h"
#include "SimulatedBTLEAdapter.h"
#include "SimulatedPeripherals.h"
#include "support/Waiting.h"
#include <VXCommDeviceFramework/VirtualClock.h>

namespace VXCommDeviceFramework {
namespace {

using namespace std::chrono_literals;
using Ids = SimulatedPeripheralIds;

std::string uuid(std::uint16_t assigned)
{
    return VirtualPeripheral::uuid16(assigned);
}

// It owns the peripheral object of its advertisement, so it can only be moved. Keeping a Discovery
// keeps that object alive.
struct Discovery {
    std::string identifier;
    std::string name;
    int rssi = 0;
    std::vector<std::string> services;
    std::vector<std::uint8_t> manufacturerData;
    std::unique_ptr<INativeBTLEDevice> native;
};

/// Stands for the Bluetooth LE stack: records what the adapter reports to it.
class RecordingStack final : public IBTLE {
public:
    std::string name() const override { return "test"; }
    void run() override {}
    void init() override {}
    bool isEnabled() const override { return true; }
    bool isAvailable() const override { return true; }
    bool isType(CommsProtocolId protocol) const override { return protocol == PROTOCOL_BTLE; }
    void startScan() override {}
    void stopScan() override {}
    void enable() override {}
    void disable() override {}
    bool isScanning() const override { return false; }
    void setEventDelegate(IVXCommDeviceDelegate*) override {}
    void addUserPreferences(const nlohmann::json&) override {}
    CommsScanErrorCodes scanError() const override { return SCAN_ERROR_NONE; }
    // Nothing is created through this stack; the tests take their peripheral objects from the
    // adapter or from the discoveries.
    std::unique_ptr<INativeBTLEDevice> createDevice(const std::string&) override { return nullptr; }

    void eventCb(BtleEvent event) override
    {
        // Reports and the test's own reads go through the same lock, so a report that arrives
        // during a read cannot disturb it.
        std::lock_guard guard(m_mutex);
        m_events.push_back(event);
    }
    void discoveryCb(const std::string& identifier, const std::string& name, int rssi,
                     const std::vector<std::string>& serviceUuids, const std::vector<std::uint8_t>& manufacturerData,
                     std::unique_ptr<INativeBTLEDevice> native) override
    {
        std::lock_guard guard(m_mutex);
        // Ownership of the peripheral object passes to the record and lasts until a test takes the
        // discovery and lets it go.
        m_discoveries.push_back(Discovery{identifier, name, rssi, serviceUuids, manufacturerData, std::move(native)});
    }
    // Events pile up over the whole test and reading leaves them in place, so tests look at the
    // last one. Discoveries, in contrast, are emptied by each read.
    std::vector<BtleEvent> events()
    {
        std::lock_guard guard(m_mutex);
        return m_events;
    }
    std::vector<Discovery> takeDiscoveries()
    {
        std::lock_guard guard(m_mutex);
        return std::exchange(m_discoveries, {});
    }

private:
    std::mutex m_mutex;
    std::vector<BtleEvent> m_events;
    std::vector<Discovery> m_discoveries;
};

/// Records what a peripheral object reports to its device.
class RecordingDevice final : public IDevice {
public:
    // The service is kept beside the characteristic so that a test can check under which service
    // it was reported.
    struct Characteristic {
        std::string service;
        std::string uuid;
        std::uint8_t properties;
    };
    int getHandler() const override { return 1; }
    std::string getId() const override { return "0001"; }
    void addService(const std::string& service) override
    {
        std::lock_guard guard(m_mutex);
        m_services.push_back(service);
    }
    void addServiceCharacteristic(std::string service, std::string characteristic, std::uint8_t properties) override
    {
        std::lock_guard guard(m_mutex);
        m_characteristics.push_back({service, characteristic, properties});
    }
    void deviceEvent(NativeDeviceEvents event, int value) override
    {
        std::lock_guard guard(m_mutex);
        // The value goes with the event because failed writes carry their error code in it.
        m_events.emplace_back(event, value);
    }
    void incomingMsg(const ANTMsg&) override {}
    void incomingValue(int, int, int) override {}
    void incomingValue(int, CommsSensorType, float) override {}
    void incomingMsg(const BTLEMsg& msg) override
    {
        std::lock_guard guard(m_mutex);
        m_messages.push_back(msg);
    }
    void updatedConfig(CommsConfigType, float) override {}
    int manufacturer() const override { return 0; }
    int modelNumber() const override { return 0; }

    std::vector<std::pair<NativeDeviceEvents, int>> events()
    {
        std::lock_guard guard(m_mutex);
        return m_events;
    }
    // Takes its data through events() and must not lock the mutex itself: a std::mutex cannot be
    // locked twice by one thread. The events stay recorded, so the result is the history since the
    // device was made.
    std::vector<NativeDeviceEvents> eventKinds()
    {
        std::vector<NativeDeviceEvents> kinds;
        for (const auto& [event, value] : events()) {
            kinds.push_back(event);
        }
        return kinds;
    }
    std::vector<std::string> services()
    {
        std::lock_guard guard(m_mutex);
        return m_services;
    }
    std::vector<Characteristic> characteristics()
    {
        std::lock_guard guard(m_mutex);
        return m_characteristics;
    }
    // Messages are removed when read, so a test can ask after each step what that step alone
    // delivered.
    std::vector<BTLEMsg> takeMessages()
    {
        std::lock_guard guard(m_mutex);
        return std::exchange(m_messages, {});
    }

private:
    std::mutex m_mutex;
    std::vector<std::pair<NativeDeviceEvents, int>> m_events;
    std::vector<std::string> m_services;
    std::vector<Characteristic> m_characteristics;
    std::vector<BTLEMsg> m_messages;
};

// Runs the adapter and the simulated central without real waiting: virtual time moves only in
// advance(), and draining the central's queue brings the reports to the recorders before anything
// is compared. Peripheral objects are locals of the tests, so they are gone before the fixture's
// adapter, recorder and central.
class SimulatedAdapterTest : public ::testing::Test {
protected:
    /// Moves virtual time and lets every report due by then leave the queue.
    void advance(Clock::duration step)
    {
        // Moving the clock makes work due, and draining lets it run; a comparison made between the
        // two could miss a report. A failed assertion here leaves only this helper, and the test
        // goes on.
        clock->advance(step);
        ASSERT_TRUE(test::drain(central->queue()));
    }
    // Delivers what is due already without letting time pass, for effects that need the queue but
    // no delay.
    void settle() { ASSERT_TRUE(test::drain(central->queue())); }

    /// A connected peripheral object whose services are discovered.
    std::unique_ptr<INativeBTLEDevice> connect(const std::string& identifier, RecordingDevice& device)
    {
        // The order matters: the object is made, initialised and attached, and services are asked
        // for only when the link is up. The device must outlive the returned object, so tests
        // declare it first.
        auto native = adapter->createDevice(identifier);
        EXPECT_NE(native, nullptr);
        native->init();
        EXPECT_TRUE(native->attach(device));
        // A connection takes some virtual time. Without this step no link would exist when the
        // services are requested.
        advance(20ms);
        native->getAllServices();
        settle();
        return native;
    }

    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<SimulatedCentral> central = makeStandardCentral(clock, 3);
    // Declared before the adapter and so destroyed after it: the adapter holds a pointer to this
    // recorder once a callback is set or a scan started.
    RecordingStack stack;
    std::unique_ptr<SimulatedBTLEAdapter> adapter = std::make_unique<SimulatedBTLEAdapter>(central);
};

TEST_F(SimulatedAdapterTest, ScanFindsTheStandardPeripheralsEveryAdvertisingInterval)
{
    // Adapter state reports go to the callback set here, whereas scan reports go to the stack
    // handed to startScan.
    adapter->setEventCallback(&stack);
    settle();
    // The first state report is dropped when it comes before the callback is set.
    EXPECT_LE(stack.events().size(), 1U);
    if (!stack.events().empty()) {
        EXPECT_EQ(stack.events().front(), BTLE_ADAPTER_CONNECTED);
    }
    EXPECT_TRUE(adapter->isEnabled());

    adapter->startScan(&stack);
    // Read without settling first, so this fails if the report is merely put on the queue.
    EXPECT_EQ(stack.events().back(), BTLE_SCAN_STARTED) << "reported before startScan returns";
    // No virtual time passes here: every peripheral is heard once as soon as the scan starts, not
    // after a first interval.
    settle();
    auto found = stack.takeDiscoveries();
    // The count comes from the factory, so adding a standard peripheral does not break the test.
    const auto standard = makeStandardPeripherals().size();
    ASSERT_EQ(found.size(), standard);
    struct Expected {
        const char* id;
        const char* name;
        int rssi;
        std::string service;
    };
    // Only the first five are described, in the order in which the peripherals are reported; any
    // that follow are covered by the count alone.
    const std::vector<Expected> expected{
        {Ids::heartRate, "HR", -52, uuid(0x180d)},
        {Ids::speedCadence, "Speed Cadence", -64, uuid(0x1816)},
        {Ids::power, "Power", -58, uuid(0x1818)},
        {Ids::fitnessMachine, "Trainer FTMS", -55, uuid(0x1826)},
        {Ids::tacx, "Tacx Neo 2T 5E1A", -57, "{6e40fec1-b5a3-f393-e0a9-e50e24dcca9e}"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(found[i].identifier, expected[i].id);
        EXPECT_EQ(found[i].name, expected[i].name);
        EXPECT_EQ(found[i].rssi, expected[i].rssi);
        EXPECT_EQ(found[i].services, std::vector{expected[i].service});
        EXPECT_EQ(found[i].manufacturerData.size(), 3U);
        EXPECT_NE(found[i].native, nullptr);
    }

    // One second brings exactly one more advertisement from each peripheral. A repeated one is not
    // filtered out as already known.
    advance(1s);
    auto again = stack.takeDiscoveries();
    ASSERT_EQ(again.size(), standard) << "every advertisement is reported";
    // The first discoveries are still held in found, so their objects are alive and an equal
    // address could not be mere reuse of freed memory.
    EXPECT_NE(again[0].native.get(), found[0].native.get()) << "with a new object each time";

    adapter->stopScan();
    EXPECT_EQ(stack.events().back(), BTLE_SCAN_STOPPED);
    // Several advertising intervals go by, so a scan still running would have been heard.
    advance(5s);
    EXPECT_TRUE(stack.takeDiscoveries().empty());
}

TEST_F(SimulatedAdapterTest, AdvertisementsWithoutNameAndServiceAreDropped)
{
    // N-1 has only a name, N-2 only a service, and N-3 only manufacturer data. Either a name or a
    // service is enough to be reported; manufacturer data alone is not.
    const std::string heart = uuid(0x180d);
    central->addPeripheral(
        std::make_shared<VirtualPeripheral>(VirtualPeripheral::Advertisement{"N-1", "Named", -70, {}, {}}));
    central->addPeripheral(
        std::make_shared<VirtualPeripheral>(VirtualPeripheral::Advertisement{"N-2", "", -71, {heart}, {}}));
    central->addPeripheral(
        std::make_shared<VirtualPeripheral>(VirtualPeripheral::Advertisement{"N-3", "", -72, {}, {0x01}}));
    // Both changes are made on peripherals that the central already holds, before the scan starts,
    // and the scan has to show the current state.
    central->peripheral(Ids::speedCadence)->setAdvertising(false);
    central->peripheral(Ids::power)->setRssi(-90);
    adapter->startScan(&stack);
    settle();
    // Keyed by identifier, so the comparison does not depend on the order in which the peripherals
    // were heard.
    std::map<std::string, std::pair<std::string, int>> heard;
    for (const auto& discovery : stack.takeDiscoveries()) {
        heard[discovery.identifier] = {discovery.name, discovery.rssi};
    }
    // Four of the five sensors and trainers described above, without the silenced one, and the two
    // added peripherals that qualify. With eight standard peripherals, for example, the size must
    // be 6 + 8 - 5 = 9: these six and the three not listed here.
    const std::map<std::string, std::pair<std::string, int>> expected{{Ids::heartRate, {"HR", -52}},
                                                                      {Ids::power, {"Power", -90}},
                                                                      {Ids::fitnessMachine, {"Trainer FTMS", -55}},
                                                                      {Ids::tacx, {"Tacx Neo 2T 5E1A", -57}},
                                                                      {"N-1", {"Named", -70}},
                                                                      {"N-2", {"", -71}}};
    // The makers' peripherals are heard too; the silent one and the nameless serviceless one not.
    EXPECT_EQ(heard.size(), expected.size() + makeStandardPeripherals().size() - 5);
    for (const auto& [identifier, seen] : expected) {
        // An identifier that was not heard gets an empty entry from the subscript and so fails as
        // a mismatch. This is done after the size check, which such an insertion would upset.
        EXPECT_EQ(heard[identifier], seen) << identifier;
    }
    EXPECT_FALSE(heard.contains(Ids::speedCadence));
    EXPECT_FALSE(heard.contains("N-3"));
}

TEST(SimulatedPeripheralsTest, StandardNamesMatchNoTrainerModelButTheTacxOne)
{
    // Otherwise the library would take a sensor for some maker's trainer.
    for (const char* name : {Ids::heartRateName, Ids::speedCadenceName, Ids::powerName, Ids::fitnessMachineName}) {
        // Zero is the answer for a name that belongs to no known maker.
        EXPECT_EQ(ANTManufacturer::manufacturer(name), 0) << name;
    }
    // The Tacx trainer is admitted by its name alone.
    EXPECT_EQ(ANTManufacturer::manufacturer(Ids::tacxName), 89);
}

TEST_F(SimulatedAdapterTest, ScanWhilePoweredOffFailsUntilPowerReturns)
{
    adapter->setEventCallback(&stack);
    settle();
    // Switching the power off is reported through the queue, so the change is visible to the
    // callback only after settling.
    central->setPoweredOn(false);
    settle();
    EXPECT_EQ(stack.events().back(), BTLE_ADAPTER_DISCONNECTED);
    EXPECT_FALSE(adapter->isEnabled());

    adapter->startScan(&stack);
    // As with a successful start, the result is there when startScan returns. The reason has to be
    // asked for separately, with scanError().
    EXPECT_EQ(stack.events().back(), BTLE_SCAN_ERROR);
    EXPECT_EQ(adapter->scanError(), SCAN_ERROR_NOT_AVAILABLE);
    // The adapter counts as scanning although the start failed, so this flag says that a scan was
    // asked for, not that anything can be heard.
    EXPECT_TRUE(adapter->isScanning());
    // Three advertising intervals, so silence is due to the missing power and not to waiting too
    // briefly.
    advance(3s);
    EXPECT_TRUE(stack.takeDiscoveries().empty());

    central->setPoweredOn(true);
    settle();
    EXPECT_EQ(stack.events().back(), BTLE_ADAPTER_CONNECTED);
    // The return of power clears the error by itself, before any new scan is started.
    EXPECT_EQ(adapter->scanError(), SCAN_ERROR_NONE);
    advance(3s);
    EXPECT_TRUE(stack.takeDiscoveries().empty()) << "the stack re-issues the scan, not the adapter";
    // A second start without a stop between them is accepted, although the adapter still counted
    // as scanning after the failed one.
    adapter->startScan(&stack);
    settle();
    EXPECT_EQ(stack.takeDiscoveries().size(), makeStandardPeripherals().size());
}

TEST_F(SimulatedAdapterTest, ConnectAndDiscoverGivesTheGattTree)
{
    // The services are in the order of their discovery, and the first is the one that holds the
    // measurement.
    struct Case {
        const char* id;
        std::vector<std::string> services;
        std::string measurement;
    };
    const std::vector<Case> cases{
        {Ids::heartRate, {uuid(0x180d), uuid(0x180a), uuid(0x180f)}, uuid(0x2a37)},
        {Ids::speedCadence, {uuid(0x1816), uuid(0x180a), uuid(0x180f)}, uuid(0x2a5b)},
        {Ids::power, {uuid(0x1818), uuid(0x180a), uuid(0x180f)}, uuid(0x2a63)},
        {Ids::fitnessMachine, {uuid(0x1826), uuid(0x180a), uuid(0x180f)}, uuid(0x2ad2)},
        {Ids::tacx,
         {"{6e40fec1-b5a3-f393-e0a9-e50e24dcca9e}", uuid(0x180a), uuid(0x180f)},
         "{6e40fec2-b5a3-f393-e0a9-e50e24dcca9e}"},
    };
    // Each turn has its own recorder and link; the peripheral object goes out of scope at the end
    // of the turn, before the recorder it reports to.
    for (const Case& c : cases) {
        RecordingDevice device;
        auto native = connect(c.id, device);
        EXPECT_TRUE(central->isConnected(c.id));
        // The full list is compared, so a doubled connect report or a disconnect in between fails
        // as well.
        EXPECT_EQ(device.eventKinds(), (std::vector{NATIVE_EVENT_CONNECTED, NATIVE_EVENT_SERVICES_DISCOVERED}));
        EXPECT_EQ(device.services(), c.services);
        const auto characteristics = device.characteristics();
        // Searched by UUID alone; the service it was reported under is checked afterwards, so a
        // characteristic placed under the wrong service is noticed.
        const auto measurement =
            std::ranges::find(characteristics, c.measurement, &RecordingDevice::Characteristic::uuid);
        ASSERT_NE(measurement, characteristics.end());
        EXPECT_EQ(measurement->service, c.services.front());
        // Notify is its only property, so the measurement cannot be read on request.
        EXPECT_EQ(measurement->properties, GATT_NOTIFY);
        // The four are the texts of the device information service, and the single 0x2a19 is the
        // battery level.
        EXPECT_EQ(std::ranges::count(characteristics, uuid(0x180a), &RecordingDevice::Characteristic::service), 4);
        EXPECT_EQ(std::ranges::count(characteristics, uuid(0x2a19), &RecordingDevice::Characteristic::uuid), 1);
        EXPECT_EQ(characteristics.back().service, c.services.back()) << "discovery ends with the last service";
    }
}

TEST_F(SimulatedAdapterTest, ReadsDeviceInformationStrings)
{
    RecordingDevice device;
    auto native = connect(Ids::power, device);
    // The reads are issued one after another without waiting, and the texts are expected in the
    // same order, so the answers must keep the order of the requests.
    for (const std::uint16_t characteristic : {0x2a29, 0x2a24, 0x2a25, 0x2a26}) {
        native->readCharacteristic(uuid(0x180a), uuid(characteristic));
    }
    native->readCharacteristic(uuid(0x1818), uuid(0x2a63)); // notify only: not readable
    native->readCharacteristic(uuid(0x1818), uuid(0x2a99)); // no such characteristic
    // All requests are worked off here. The list of exactly four texts below also shows that the
    // last two reads deliver no message, not even an empty one.
    settle();
    std::vector<std::string> texts;
    for (const auto& message : device.takeMessages()) {
        const auto bytes = message.bytes();
        texts.emplace_back(bytes.begin(), bytes.end());
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Simulated Sensors", "PM-1", "PM-0001", "1.0.0"}));
}

// A tiny decoder of its own, so the test does not trust the library's.
struct Decoded {
    double heartRate = -1;
    double cadence = -1;
    double speed = -1;
    double power = -1;
};

// Little-endian, and without a bounds check: the caller must make sure that at + 1 is within the
// payload, as the tests do by checking the size first.
std::uint16_t u16(std::span<const std::uint8_t> b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

TEST_F(SimulatedAdapterTest, SubscriptionsNotifyOncePerVirtualSecondWithPlausibleValues)
{
    RecordingDevice heart;
    RecordingDevice wheel;
    RecordingDevice crank;
    auto hr = connect(Ids::heartRate, heart);
    auto csc = connect(Ids::speedCadence, wheel);
    auto pm = connect(Ids::power, crank);
    hr->subscribeCharacteristic(uuid(0x180d), uuid(0x2a37));
    csc->subscribeCharacteristic(uuid(0x1816), uuid(0x2a5b));
    // The same characteristic is requested both as an indication and as a notification. The check
    // for exactly one message a second shows that the two do not add up.
    pm->indicateCharacteristic(uuid(0x1818), uuid(0x2a63));
    pm->subscribeCharacteristic(uuid(0x1818), uuid(0x2a63)); // a second request changes nothing

    std::vector<std::uint16_t> previousCsc;
    std::vector<std::uint16_t> previousPm;
    // Time moves one second at a time, so each message can be tied to its second. A single jump of
    // ten seconds could not show that they are evenly spread.
    for (int second = 1; second <= 10; ++second) {
        advance(1s);
        const auto h = heart.takeMessages();
        const auto w = wheel.takeMessages();
        const auto c = crank.takeMessages();
        // These stop the test, because the first element of each list is used right below.
        ASSERT_EQ(h.size(), 1U) << second;
        ASSERT_EQ(w.size(), 1U) << second;
        ASSERT_EQ(c.size(), 1U) << second;

        const auto hb = h[0].bytes();
        ASSERT_GE(hb.size(), 2U);
        // Bit 0 of the flags tells whether the rate fills two bytes or one.
        const double bpm = (hb[0] & 0x01) != 0 ? u16(hb, 1) : hb[1];
        EXPECT_NEAR(bpm, 140, 2) << second;

        const auto wb = w[0].bytes();
        ASSERT_EQ(wb.size(), 11U);
        ASSERT_EQ(wb[0], 0x03);
        // Wheel turns, wheel time, crank turns, crank time. The wheel count has 32 bits, of which
        // only the lower 16 are taken; that is enough for differences over a second or two.
        const std::vector<std::uint16_t> cscNow{static_cast<std::uint16_t>(wb[1] | (wb[2] << 8)), u16(wb, 5),
                                                u16(wb, 7), u16(wb, 9)};
        const auto cb = c[0].bytes();
        ASSERT_EQ(cb.size(), 8U);
        ASSERT_EQ(u16(cb, 0), 0x20);
        EXPECT_NEAR(static_cast<std::int16_t>(u16(cb, 2)), 200, 10) << second;
        const std::vector<std::uint16_t> pmNow{u16(cb, 4), u16(cb, 6)};
        // The first base is stored at second 1, and comparing starts two seconds later, when
        // several turns lie between the samples.
        if (second >= 3) {
            // Rates over the last two seconds, from revolutions and 1/1024 s event times.
            const auto rate = [](std::uint16_t revs, std::uint16_t was, std::uint16_t time, std::uint16_t then) {
                // Casting the difference back to 16 bits carries it over a counter's wrap: from
                // 65530 to 10 gives 16, not -65520. The event times wrap every 64 s. For a crank
                // at 90 rpm, 3 turns in 2048 ticks give 3 * 1024 / 2048 = 1.5 turns a second.
                return static_cast<std::uint16_t>(revs - was) * 1024.0 / static_cast<std::uint16_t>(time - then);
            };
            // Turns a second times the 2.096 m wheel gives the speed in m/s: 3.96 * 2.096 is 8.3.
            EXPECT_NEAR(rate(cscNow[0], previousCsc[0], cscNow[1], previousCsc[1]) * 2.096, 8.3, 0.3) << second;
            EXPECT_NEAR(rate(cscNow[2], previousCsc[2], cscNow[3], previousCsc[3]) * 60, 90, 3) << second;
            EXPECT_NEAR(rate(pmNow[0], previousPm[0], pmNow[1], previousPm[1]) * 60, 90, 3) << second;
        }
        // The base is renewed after odd seconds only, so the span alternates: second 3 is compared
        // with second 1, second 4 with second 3, second 5 with second 3 again.
        if (second % 2 == 1) {
            previousCsc = cscNow;
            previousPm = pmNow;
        }
    }
}

TEST_F(SimulatedAdapterTest, DroppedLinkStopsNotificationsAndIsReported)
{
    RecordingDevice device;
    auto native = connect(Ids::heartRate, device);
    native->subscribeCharacteristic(uuid(0x180d), uuid(0x2a37));
    advance(1s);
    // Proves that notifications were running, without which the silence after the drop would mean
    // nothing.
    EXPECT_EQ(device.takeMessages().size(), 1U);

    // The result tells whether there was a link to drop, which is why the second call below
    // returns false.
    EXPECT_TRUE(central->dropLink(Ids::heartRate));
    settle();
    EXPECT_EQ(device.eventKinds().back(), NATIVE_EVENT_DISCONNECTED);
    EXPECT_FALSE(central->isConnected(Ids::heartRate));
    // Three notifications would have come in this time had the subscription survived the link.
    advance(3s);
    EXPECT_TRUE(device.takeMessages().empty());
    EXPECT_FALSE(central->dropLink(Ids::heartRate)) << "nothing left to drop";

    // Reconnects and serves again.
    ASSERT_TRUE(native->attach(device));
    // The same object is attached again without a new createDevice or init, so a dropped link does
    // not use it up.
    advance(20ms);
    EXPECT_EQ(device.eventKinds().back(), NATIVE_EVENT_CONNECTED);
}

TEST_F(SimulatedAdapterTest, RefusedAndUnansweredConnects)
{
    RecordingDevice refused;
    // The behaviour is set per peripheral and must be in place before attach. A refusal is
    // reported as a failed connection within the usual connecting time.
    central->setConnectBehaviour(Ids::power, SimulatedCentral::ConnectBehaviour::refuse);
    auto a = adapter->createDevice(Ids::power);
    a->attach(refused);
    advance(20ms);
    EXPECT_EQ(refused.eventKinds(), std::vector{NATIVE_EVENT_CONNECTION_FAILED});
    EXPECT_FALSE(central->isConnected(Ids::power));

    RecordingDevice silent;
    // Here nothing answers at all, so the attempt ends only by its timeout and is then reported as
    // a disconnect, not as a failed connection.
    central->setConnectBehaviour(Ids::heartRate, SimulatedCentral::ConnectBehaviour::ignore);
    auto b = adapter->createDevice(Ids::heartRate);
    b->attach(silent);
    // One millisecond short of 5 s nothing may have been reported; the next one brings the
    // timeout, which fixes the limit exactly.
    advance(4999ms);
    EXPECT_TRUE(silent.events().empty());
    advance(1ms);
    EXPECT_EQ(silent.eventKinds().front(), NATIVE_EVENT_DISCONNECTED) << "connection timeout";

    // No object is made for an identifier the central does not know, so a caller has to expect
    // null.
    EXPECT_EQ(adapter->createDevice("5E1A0009-0000-4000-8000-000000000000"), nullptr) << "unknown identifier";
}

TEST_F(SimulatedAdapterTest, AnEarlierAttemptsTimeoutCannotEndALaterConnection)
{
    RecordingDevice device;
    // The first attempt starts at 0 s and would time out at 5 s. The second starts at 3 s and is
    // connected by 3.02 s; the last step ends at 6.02 s, after the first timeout but before 8 s,
    // when one counted from the second attempt would be due.
    central->setConnectBehaviour(Ids::heartRate, SimulatedCentral::ConnectBehaviour::ignore);
    auto native = adapter->createDevice(Ids::heartRate);
    native->attach(device);
    advance(3s);
    central->setConnectBehaviour(Ids::heartRate, SimulatedCentral::ConnectBehaviour::accept);
    native->attach(device);
    advance(20ms);
    ASSERT_EQ(device.eventKinds(), std::vector{NATIVE_EVENT_CONNECTED});
    advance(3s); // past the first attempt's 5 s
    // The list still holds only the one connect, so the old timeout has neither reported anything
    // nor closed the link.
    EXPECT_EQ(device.eventKinds(), std::vector{NATIVE_EVENT_CONNECTED});
    EXPECT_TRUE(central->isConnected(Ids::heartRate));
}

TEST_F(SimulatedAdapterTest, DetachReportsAtOnceAndAgainWhenConfirmed)
{
    RecordingDevice device;
    auto native = connect(Ids::speedCadence, device);
    native->detach();
    // Read before settling: the first report is made inside detach() itself. The second follows
    // from the queue, so a device must cope with being told twice.
    EXPECT_EQ(device.eventKinds().back(), NATIVE_EVENT_DISCONNECTED);
    settle();
    EXPECT_EQ(std::ranges::count(device.eventKinds(), NATIVE_EVENT_DISCONNECTED), 2);
    EXPECT_FALSE(central->isConnected(Ids::speedCadence));
}

TEST_F(SimulatedAdapterTest, PowerOffDuringAConnectionDropsItAndRefusesNewOnes)
{
    adapter->setEventCallback(&stack);
    RecordingDevice device;
    auto native = connect(Ids::power, device);
    native->subscribeCharacteristic(uuid(0x1818), uuid(0x2a63));
    advance(1s);
    EXPECT_EQ(device.takeMessages().size(), 1U);

    // One switch has two effects, which are checked separately: the link's device hears of a
    // disconnect, and the stack hears that the adapter is gone.
    central->setPoweredOn(false);
    settle();
    EXPECT_EQ(device.eventKinds().back(), NATIVE_EVENT_DISCONNECTED);
    EXPECT_EQ(stack.events().back(), BTLE_ADAPTER_DISCONNECTED);
    advance(3s);
    EXPECT_TRUE(device.takeMessages().empty());

    // Unlike a peripheral that ignores the attempt, an adapter without power fails it promptly,
    // with no 5 s to wait.
    native->attach(device);
    advance(20ms);
    EXPECT_EQ(device.eventKinds().back(), NATIVE_EVENT_CONNECTION_FAILED);
}

TEST_F(SimulatedAdapterTest, WritesAreAnsweredByTheirProperties)
{
    // Messages name their service and characteristic by enumerator, so the peripheral is built
    // from the library's own UUIDs for the same enumerators; otherwise the writes would not find
    // it.
    const std::string service = BTLEServices::gattServiceUUID(SERVICE_DEZEDOZ_MACHINE);
    const std::string controlPoint = BTLEServices::gattCharacteristicUUID(CHAR_DEZEDOZ_MACHINE_CONTROL_POINT);
    const std::string command = BTLEServices::gattCharacteristicUUID(CHAR_VEXLO_COMMAND);
    const std::string range = BTLEServices::gattCharacteristicUUID(CHAR_POWER_RANGE);
    auto trainer =
        std::make_shared<VirtualPeripheral>(VirtualPeripheral::Advertisement{"T-1", "Trainer", -40, {service}, {}});
    // Each characteristic allows a different access: writing with an answer, writing without one,
    // and reading only. Together they cover the ways a write can end.
    trainer->addService({service,
                         {{controlPoint, GATT_WRITE | GATT_INDICATE, {}},
                          {command, GATT_WRITE_WITHOUT_RESPONSE, {}},
                          {range, GATT_READ, {0x00, 0x00, 0xe8, 0x03}}}});
    central->addPeripheral(trainer);

    const std::uint8_t bytes[] = {0x05, 0xc8, 0x00};
    const auto message = [&bytes](BTLECharacteristicUUID characteristic, bool response) {
        return BTLEMsg(SERVICE_DEZEDOZ_MACHINE, characteristic, bytes, 3, response);
    };
    RecordingDevice device;
    auto native = adapter->createDevice("T-1");
    // Without a link the write is turned down by the return value alone.
    EXPECT_FALSE(native->sendMsg(message(CHAR_DEZEDOZ_MACHINE_CONTROL_POINT, true))) << "not connected";
    native->attach(device);
    advance(20ms);
    // Writes are tried only after discovery, when the object knows the characteristics and their
    // properties.
    native->getAllServices();
    settle();

    // A write has two results: whether it was started, which sendMsg returns at once, and the
    // events that follow. Started does not mean accepted.
    struct Case {
        BTLECharacteristicUUID characteristic;
        bool withResponse;
        bool started;
        std::vector<std::pair<NativeDeviceEvents, int>> answer;
    };
    // Asked for with a response, a write to the read-only range is started and then refused with
    // an error code. Without a response no refusal could be reported, so it is not started at all.
    // A write without response that is started brings no event either.
    const std::vector<Case> cases{
        {CHAR_DEZEDOZ_MACHINE_CONTROL_POINT, true, true, {{NATIVE_EVENT_WRITE_DONE, -1}}},
        {CHAR_VEXLO_COMMAND, false, true, {}},
        {CHAR_POWER_RANGE, true, true, {{NATIVE_EVENT_WRITE_FAILED, VirtualPeripheral::kWriteNotPermitted}}},
        {CHAR_POWER_RANGE, false, false, {}},
        {CHAR_HEART_RATE_MEASUREMENT, true, false, {}}, // not on this peripheral
    };
    for (const Case& c : cases) {
        // The recorder keeps all events, so the count before the write marks where this case's own
        // events begin.
        const auto before = device.events().size();
        EXPECT_EQ(native->sendMsg(message(c.characteristic, c.withResponse)), c.started) << c.characteristic;
        settle();
        const auto events = device.events();
        EXPECT_EQ(std::vector(events.begin() + static_cast<std::ptrdiff_t>(before), events.end()), c.answer)
            << c.characteristic;
    }
    const auto writes = trainer->receivedWrites();
    // Only two of the five arrive: the refused write and the two that were not started leave no
    // trace at the peripheral.
    ASSERT_EQ(writes.size(), 2U);
    EXPECT_EQ(writes[0].characteristic, controlPoint);
    EXPECT_TRUE(writes[0].withResponse);
    EXPECT_EQ(writes[1].characteristic, command);
    EXPECT_FALSE(writes[1].withResponse);
    EXPECT_EQ(writes[1].bytes, (std::vector<std::uint8_t>{0x05, 0xc8, 0x00}));
}

TEST_F(SimulatedAdapterTest, ControlPointAndStatusGoOnlyToSubscribersAndOnlyWhenSomethingHappens)
{
    const std::string service = uuid(0x1826);
    const std::string controlPoint = uuid(0x2ad9);
    const std::string status = uuid(0x2ada);
    // The central hands out the base type; the cast gives access to the trainer's own functions
    // for making it send a status.
    const auto trainer = std::dynamic_pointer_cast<FitnessMachineTrainer>(central->peripheral(Ids::fitnessMachine));
    ASSERT_NE(trainer, nullptr);
    // Reduces the messages to characteristic and bytes so that they can be compared as one list,
    // order included.
    const auto characteristics = [](const std::vector<BTLEMsg>& messages) {
        std::vector<std::pair<std::string, std::vector<std::uint8_t>>> seen;
        for (const auto& message : messages) {
            const auto bytes = message.bytes();
            seen.emplace_back(message.characteristic(), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        }
        return seen;
    };
    using Seen = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;
    const std::uint8_t requestControl[] = {0x00};

    RecordingDevice device;
    auto native = connect(Ids::fitnessMachine, device);
    // Not subscribed: the write is answered, its response and the status are not sent.
    EXPECT_TRUE(
        native->sendMsg(BTLEMsg(SERVICE_DEZEDOZ_MACHINE, CHAR_DEZEDOZ_MACHINE_CONTROL_POINT, requestControl, 1, true)));
    settle();
    // Also takes back the control that the write above had gained, so the later request starts
    // without it.
    trainer->simulateControlLost();
    settle();
    EXPECT_TRUE(device.takeMessages().empty());

    // Each is subscribed in its own way, the control point by indication and the status by
    // notification. Nothing may arrive afterwards from before the subscription: the earlier answer
    // and status are lost, not kept.
    native->indicateCharacteristic(service, controlPoint);
    native->subscribeCharacteristic(service, status);
    advance(5s);
    EXPECT_TRUE(device.takeMessages().empty()) << "neither is sent on a schedule";

    EXPECT_TRUE(
        native->sendMsg(BTLEMsg(SERVICE_DEZEDOZ_MACHINE, CHAR_DEZEDOZ_MACHINE_CONTROL_POINT, requestControl, 1, true)));
    settle();
    trainer->simulateReset();
    settle();
    // The answer to the request, with 0x01 for granted, has to come before the status of the reset
    // that followed it.
    EXPECT_EQ(characteristics(device.takeMessages()), (Seen{{controlPoint, {0x80, 0x00, 0x01}}, {status, {0x01}}}));

    // The subscription was active up to here, so the silence after the next reset is due to the
    // closed link.
    native->detach();
    settle();
    trainer->simulateReset();
    settle();
    EXPECT_TRUE(device.takeMessages().empty()) << "a status after the link went down goes nowhere";
}

TEST_F(SimulatedAdapterTest, DestroyedObjectsEndTheirLinkAndReportNothingMore)
{
    RecordingDevice device;
    auto native = connect(Ids::heartRate, device);
    native->subscribeCharacteristic(uuid(0x180d), uuid(0x2a37));
    // Taken before the object goes, so that any later report shows up as a larger count.
    const auto before = device.events().size();
    // Destroying the object closes the link at once, as the next line checks without settling.
    // Unlike detach(), it reports no disconnect, since the owner has given the object up.
    native.reset();
    EXPECT_FALSE(central->isConnected(Ids::heartRate));
    advance(3s);
    EXPECT_TRUE(device.takeMessages().empty());
    EXPECT_EQ(device.events().size(), before);

    // The same rule for the adapter: it is destroyed in the middle of a scan while the stack lives
    // on, and later advertisements must no longer reach that stack.
    adapter->setEventCallback(&stack);
    adapter->startScan(&stack);
    adapter.reset();               // while scanning
    (void)stack.takeDiscoveries(); // what was heard before it went
    // Time is moved through the central, which outlives the adapter, so its peripherals still
    // reach their advertising times with nobody left to report to.
    advance(3s);
    EXPECT_TRUE(stack.takeDiscoveries().empty());
}

} // namespace
} // namespace VXCommDeviceFramework
