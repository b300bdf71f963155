// The stack between a central and the real device registry: discoveries become devices, and a
// device connects through the peripheral object the stack handed on.

#include <algorithm>
#include <ostream>

#include <gtest/gtest.h>

#include "BTLE.h"
#include "DeviceManager.h"
#include "SensorManager.h"
#include "SimulatedBTLEAdapter.h"
#include "SimulatedPeripherals.h"
#include "UserConfig.h"
#include "btle/FakeBTLEAdapter.h"
#include "support/Borrowed.h"
#include "support/RecordingDelegate.h"
#include "support/ScriptedNativeDevice.h"
#include "support/Waiting.h"
#include <VXCommDeviceFramework/DeviceHandle.h>
#include <VXCommDeviceFramework/VirtualClock.h>

namespace VXCommDeviceFramework {
namespace {

using namespace std::chrono_literals;

// Written in braces and lower case, the form in which these tests pass UUIDs to advertise() and to
// the scripted characteristics.
const std::string kHeartRateService = "{0000180d-0000-1000-8000-00805f9b34fb}";
const std::string kHeartRateMeasure = "{00002a37-0000-1000-8000-00805f9b34fb}";

// Recorded events are lines of text, and matching a prefix leaves the trailing fields unchecked.
// The space at the end of a prefix such as "device 4 " keeps "device 40" from matching.
bool contains(const std::vector<std::string>& events, const std::string& prefix)
{
    return std::ranges::any_of(events, [&](const std::string& e) { return e.starts_with(prefix); });
}

/// A registry with a virtual clock, a configuration store and sensors, as the facade wires it.
class BTLERegistryTest : public ::testing::Test {
protected:
    BTLERegistryTest()
    {
        // The registry and the sensors get plain pointers to other members of this fixture, so
        // those members must outlive them.
        registry.setDelegate(&events);
        registry.setSensorManager(&sensors);
        registry.setUserConfiguration(&config);
        sensors.setDelegate(&events);
    }
    ~BTLERegistryTest() override
    {
        if (stack) {
            // The order matters: the stack first stops reporting to the delegate, then the
            // registry lets go of the stack, and only then is it destroyed. Otherwise the registry
            // would be left with a pointer to a dead object.
            stack->setEventDelegate(nullptr);
            registry.setProtocolStack(PROTOCOL_BTLE, nullptr);
            stack.reset();
        }
        registry.setDelegate(nullptr);
    }
    void addStack(std::unique_ptr<IBTLEAdapter> adapter)
    {
        // The wrapper lives only until the end of this function, so the stack has to take the
        // adapter from it during construction.
        test::FakeOsWrapper wrapper(std::move(adapter));
        stack = std::make_unique<BTLE>(wrapper, registry);
        // Set before init(), so that whatever the stack reports while starting is recorded.
        stack->setEventDelegate(&events);
        stack->init();
        // The fixture's unique_ptr stays the owner; the registry only borrows the stack, which is
        // why the destructor must unregister it.
        registry.setProtocolStack(PROTOCOL_BTLE, test::borrowed(*stack));
    }
    void settleRegistry()
    {
        // Repeated because work run in one round may post more work for the next. The helper
        // returns void because ASSERT_TRUE leaves only the function it stands in.
        for (int i = 0; i < 6; ++i) {
            ASSERT_TRUE(test::drain(registry.helper().getTimerManager()));
        }
    }

    // Members are destroyed in reverse order, so the registry and the sensors go before the
    // delegate and the configuration they point to.
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    test::RecordingDelegate events;
    UserConfig config;
    SensorManager sensors{clock};
    DeviceManager registry{clock};
    std::unique_ptr<BTLE> stack;
};

TEST_F(BTLERegistryTest, ADiscoveryBecomesADeviceThatConnectsAndDisconnects)
{
    auto fake = std::make_unique<test::FakeBTLEAdapter>();
    // The stack takes over the adapter; this pointer stays usable as long as the stack lives.
    auto* central = fake.get();
    addStack(std::move(fake));
    stack->startScan();

    const std::string identifier = "0A1B2C3D-0000-4000-8000-00000000180D";
    auto peripheral = std::make_unique<test::ScriptedNativeDevice>();
    // Kept to look at the object after its ownership has passed on. It stays valid because the
    // registered device keeps this first object, which the second advertisement below also checks.
    auto* native = peripheral.get();
    native->characteristics = {{kHeartRateService, kHeartRateMeasure, 0x10}};
    ASSERT_TRUE(central->advertise(identifier, "HRM-Dual", -57, {kHeartRateService}, {0x6b, 0x00, 0x01},
                                   std::move(peripheral)));

    Device* device = registry.findDeviceId(identifier);
    ASSERT_NE(device, nullptr);
    // The handle is computed from the lower-cased identifier, although the peripheral is
    // advertised with capitals.
    EXPECT_EQ(device->getHandler(), handleFromBtleIdentifier(lowercaseIdentifier(identifier)));
    EXPECT_EQ(device->getBtleName(), "HRM-Dual");
    EXPECT_EQ(device->getSignalStrength(), -57);
    EXPECT_TRUE(device->hasService(SERVICE_HEART_RATE));
    EXPECT_EQ(device->getCategory(), CATEGORY_HR);
    EXPECT_TRUE(device->isPresent());
    EXPECT_TRUE(contains(events.events(), "device 0 " + std::to_string(device->getHandler())));

    // A later advertisement of the same peripheral brings a new object; the registered one stays
    // and the new one is released.
    auto destroyed = std::make_shared<std::atomic<int>>(0);
    ASSERT_TRUE(central->advertise(identifier, "HRM-Dual", -70, {kHeartRateService}, {},
                                   std::make_unique<test::TrackedNative>(destroyed)));
    // Checked straight after advertise() with no settling: the surplus object must be gone by the
    // time the call returns. The counter is shared so that it outlives the object that increments
    // it.
    EXPECT_EQ(destroyed->load(), 1);
    EXPECT_EQ(device->getSignalStrength(), -70);

    // Cleared so that the checks below can only match events caused by the activation.
    events.clear();
    device->activate(true);
    // activate() only starts the connection; its steps run on the registry's timer manager, so it
    // has to be drained before the state is checked.
    settleRegistry();
    // Exact counts, so a second attach or a repeated service discovery would fail the test as
    // well.
    EXPECT_EQ(native->attaches.load(), 1) << "connects through the object the stack handed on";
    EXPECT_EQ(native->discoveries.load(), 1);
    EXPECT_EQ(device->btleStatus(), BTLE_STATUS_READY);
    EXPECT_TRUE(contains(events.events(), "device 2 " + std::to_string(device->getHandler())));

    events.clear();
    device->activate(false);
    settleRegistry();
    EXPECT_EQ(native->detaches.load(), 1);
    EXPECT_EQ(device->btleStatus(), BTLE_STATUS_DISCONNECTED);
    EXPECT_TRUE(contains(events.events(), "device 4 " + std::to_string(device->getHandler())));
}

TEST_F(BTLERegistryTest, PowerReportsReachTheRegistry)
{
    auto fake = std::make_unique<test::FakeBTLEAdapter>();
    // Switched off before the stack is added, because the stack takes its initial state from the
    // adapter.
    fake->poweredOn.store(false);
    auto* central = fake.get();
    addStack(std::move(fake));
    EXPECT_FALSE(registry.helper().protocolStatus(PROTOCOL_BTLE));
    central->power(true);
    // No settling is needed here: a power report has to reach the registry within the call.
    EXPECT_TRUE(registry.helper().protocolStatus(PROTOCOL_BTLE));
    central->power(false);
    EXPECT_FALSE(registry.helper().protocolStatus(PROTOCOL_BTLE));
}

/// Where a device's link is when the central reports again that the radio is on.
struct RepeatedPowerOn {
    const char* label;
    // Becomes autoConnect of the scripted peripheral: when false, the attach is counted but no
    // connection report follows, which leaves the attempt in flight.
    bool linkUp;
};

// GoogleTest finds this function by argument-dependent lookup and prints the label in failure
// messages instead of the raw bytes of the row.
void PrintTo(const RepeatedPowerOn& row, std::ostream* out)
{
    *out << row.label;
}

class RepeatedPowerOnTest : public BTLERegistryTest, public ::testing::WithParamInterface<RepeatedPowerOn> {};

// The central's first state report usually comes after the stack has found the radio on. It
// must not swap the peripheral objects: the link coming up (or up) would be dropped, and its
// connection report, already on its way, would be taken for the new object's, which never
// connects; every retry would then wait for that link forever.
TEST_P(RepeatedPowerOnTest, LeavesTheLinkAndItsPeripheralObjectAlone)
{
    auto fake = std::make_unique<test::FakeBTLEAdapter>();
    auto* central = fake.get();
    const std::string identifier = "0A1B2C3D-0000-4000-8000-00000000180D";
    auto fresh = std::make_shared<std::atomic<int>>(0);
    // Lets the central supply a new object for the known peripheral and counts each one made. Were
    // the stack to ask for one on the repeated report, the counter would leave 0. The key has to
    // be the lower-cased identifier.
    central->known[lowercaseIdentifier(identifier)] = [fresh] {
        ++*fresh;
        return std::make_unique<test::ScriptedNativeDevice>();
    };
    addStack(std::move(fake));
    stack->startScan();
    auto peripheral = std::make_unique<test::ScriptedNativeDevice>();
    auto* native = peripheral.get();
    native->autoConnect = GetParam().linkUp;
    native->characteristics = {{kHeartRateService, kHeartRateMeasure, 0x10}};
    ASSERT_TRUE(central->advertise(identifier, "HRM-Dual", -57, {kHeartRateService}, {}, std::move(peripheral)));
    Device* device = registry.findDeviceId(identifier);
    ASSERT_NE(device, nullptr);
    device->activate(true);
    settleRegistry();
    // Holds in both rows: the attempt has begun before the radio is reported on again, whether or
    // not it has been answered.
    ASSERT_EQ(native->attaches.load(), 1);

    events.clear();
    // The radio was on already, so this report brings no change of state and must have no effect
    // on the link.
    central->power(true);
    settleRegistry();
    EXPECT_EQ(*fresh, 0) << "no new peripheral object";
    EXPECT_EQ(native->detaches.load(), 0);
    EXPECT_FALSE(contains(events.events(), "device 4 ")) << "no loss";
    EXPECT_FALSE(contains(events.events(), "device 3 ")) << "no failed connection";

    // Only the row with the link still coming up gets here. The late answer is delivered by hand
    // and must still count for the original attempt.
    if (!GetParam().linkUp) {
        // The attempt in flight answers, and the device gets ready on it.
        device->deviceEvent(NATIVE_EVENT_CONNECTED, -1);
        settleRegistry();
    }
    EXPECT_EQ(device->btleStatus(), BTLE_STATUS_READY);
    // Service discovery ran once, on the original object: after the late answer in one row, and
    // before the repeated report in the other.
    EXPECT_EQ(native->discoveries.load(), 1);
}

// The label becomes the end of the test's name, as in
// LeavesTheLinkAndItsPeripheralObjectAlone/ComingUp, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Link, RepeatedPowerOnTest,
                         ::testing::Values(RepeatedPowerOn{"ComingUp", false}, RepeatedPowerOn{"Up", true}),
                         [](const ::testing::TestParamInfo<RepeatedPowerOn>& info) { return info.param.label; });

/// The stack over the simulated central, on the virtual clock.
class SimulatedStackTest : public BTLERegistryTest {
protected:
    SimulatedStackTest()
    {
        // The central shares the registry's clock, so one advance moves the timers on both sides.
        simulated = SimulatedCentral::create(clock);
        for (auto& peripheral : makeStandardPeripherals()) {
            simulated->addPeripheral(std::move(peripheral));
        }
        addStack(std::make_unique<SimulatedBTLEAdapter>(simulated));
        // Lets the central's first reports through, so each test starts with the protocol known to
        // be on.
        settle();
    }
    void settle()
    {
        // The central's queue goes first because its reports create work for the registry, whose
        // requests in turn go back to the central. Six rounds leave room for several such
        // exchanges.
        for (int i = 0; i < 6; ++i) {
            ASSERT_TRUE(test::drain(simulated->queue()));
            ASSERT_TRUE(test::drain(registry.helper().getTimerManager()));
        }
    }
    void advance(std::chrono::milliseconds step)
    {
        // In small steps, so every timed report runs at its own time.
        for (auto left = step; left > 0ms; left -= std::min(left, 10ms)) {
            // The last step is the remainder: 25 ms runs as 10, 10 and 5. Settling after each one
            // lets a timer started on the way count from that moment instead of from the end of
            // the whole advance.
            clock->advance(std::min(left, 10ms));
            settle();
        }
    }
    // Null until a scan has reported the strap, so tests assert the result before using it.
    Device* heartRate() const { return registry.findDeviceId(std::string{SimulatedPeripheralIds::heartRate}); }

    std::shared_ptr<SimulatedCentral> simulated;
};

TEST_F(SimulatedStackTest, ScanFindsTheStrapAndItConnects)
{
    EXPECT_TRUE(registry.helper().protocolStatus(PROTOCOL_BTLE));
    stack->startScan();
    // Long enough for the three peripherals checked below to have been reported at least once.
    advance(1100ms);
    Device* strap = heartRate();
    ASSERT_NE(strap, nullptr);
    EXPECT_EQ(strap->getBtleName(), SimulatedPeripheralIds::heartRateName);
    EXPECT_EQ(strap->getCategory(), CATEGORY_HR);
    EXPECT_NE(registry.findDeviceId(std::string{SimulatedPeripheralIds::power}), nullptr);
    EXPECT_NE(registry.findDeviceId(std::string{SimulatedPeripheralIds::speedCadence}), nullptr);

    events.clear();
    strap->activate(true);
    advance(200ms);
    EXPECT_EQ(strap->btleStatus(), BTLE_STATUS_READY);
    EXPECT_TRUE(contains(events.events(), "device 2 " + std::to_string(strap->getHandler())));
    EXPECT_TRUE(simulated->isConnected(SimulatedPeripheralIds::heartRate));

    stack->stopScan();
    // stopScan() takes effect on this state at once, without settling.
    EXPECT_FALSE(stack->isScanning());
}

TEST_F(SimulatedStackTest, AnEarlierAttemptsConnectTimeoutCannotEndALaterConnection)
{
    stack->startScan();
    advance(1100ms);
    Device* strap = heartRate();
    ASSERT_NE(strap, nullptr);

    // The first attempt gets no answer.
    simulated->setConnectBehaviour(SimulatedPeripheralIds::heartRate, SimulatedCentral::ConnectBehaviour::ignore);
    strap->activate(true);
    // The first attempt starts at 1100 ms on the test's clock, so its 5 s end at 6100 ms. This
    // stops at 5100 ms, with that timeout still pending.
    advance(4000ms);
    EXPECT_EQ(strap->btleStatus(), BTLE_STATUS_DISCONNECTED);

    // A second attempt connects before the first attempt's 5 s run out.
    simulated->setConnectBehaviour(SimulatedPeripheralIds::heartRate, SimulatedCentral::ConnectBehaviour::accept);
    strap->activate(true);
    advance(200ms);
    // Now at 5300 ms, ready through the second attempt, whose own 5 s would end at 10100 ms.
    ASSERT_EQ(strap->btleStatus(), BTLE_STATUS_READY);
    events.clear();

    // Runs to 7300 ms, beyond the first attempt's 6100 ms but short of the second's 10100 ms, so a
    // drop here could come only from the stale timeout.
    advance(2000ms); // past the first attempt's timeout
    EXPECT_EQ(strap->btleStatus(), BTLE_STATUS_READY);
    EXPECT_TRUE(simulated->isConnected(SimulatedPeripheralIds::heartRate));
    EXPECT_FALSE(contains(events.events(), "device 4 ")) << "no disconnection reported";
    EXPECT_FALSE(contains(events.events(), "device 3 "));
}

TEST_F(SimulatedStackTest, PowerLossEndsTheScanAndPowerReturnRestartsIt)
{
    stack->startScan();
    advance(100ms);
    events.clear();
    simulated->setPoweredOn(false);
    settle();
    EXPECT_FALSE(registry.helper().protocolStatus(PROTOCOL_BTLE));
    // The wish to scan outlives the radio: the stack still counts as scanning, and the scan
    // resumes below without another startScan().
    EXPECT_TRUE(stack->isScanning());
    const auto off = events.events();
    EXPECT_TRUE(contains(off, "protocol 1 0"));
    EXPECT_TRUE(contains(off, "protocol 4 0"));

    // The events of the power loss were copied to `off` above, so clearing leaves just those of
    // the return.
    events.clear();
    simulated->setPoweredOn(true);
    settle();
    EXPECT_TRUE(registry.helper().protocolStatus(PROTOCOL_BTLE));
    EXPECT_TRUE(contains(events.events(), "protocol 0 0"));
    EXPECT_TRUE(contains(events.events(), "protocol 2 0"));
}

/// What happens to the strap's record while the radio is off: nothing more, or hidden as a scan
/// start hides every inactive record.
struct PowerCycle {
    const char* label;
    // When true, the record is also hidden before the radio returns, so the retry has to work on a
    // device that is no longer present.
    bool hiddenWhileOff;
};

void PrintTo(const PowerCycle& row, std::ostream* out)
{
    *out << row.label;
}

class PowerCycleTest : public SimulatedStackTest, public ::testing::WithParamInterface<PowerCycle> {};

TEST_P(PowerCycleTest, TheLostLinkIsReportedOnceAndARetryConnectsWithoutANewScan)
{
    stack->startScan();
    advance(1100ms);
    Device* strap = heartRate();
    ASSERT_NE(strap, nullptr);
    // Stopped before connecting, so neither the link nor the later retry can depend on a running
    // scan; the last check confirms that none was started.
    stack->stopScan();
    strap->activate(true);
    advance(200ms);
    ASSERT_EQ(strap->btleStatus(), BTLE_STATUS_READY);
    const auto handle = std::to_string(strap->getHandler());

    events.clear();
    simulated->setPoweredOn(false);
    advance(100ms);
    const auto off = events.events();
    // Counted instead of merely looked for, because both the radio going off and the link dropping
    // could lead to a report of the same loss.
    EXPECT_EQ(std::ranges::count_if(off, [&](const std::string& e) { return e.starts_with("device 4 " + handle); }), 1)
        << "one loss";
    EXPECT_FALSE(contains(off, "device 3 " + handle)) << "the radio's own drop of the link is no failed connection";
    if (GetParam().hiddenWhileOff) {
        // Called directly to get the hiding without a scan. The record is hidden and not
        // destroyed, so `strap` can still be used afterwards.
        registry.removeDisconnectedDevices();
        settle();
        EXPECT_FALSE(strap->isPresent());
    }

    simulated->setPoweredOn(true);
    advance(100ms);
    // Cleared after the radio is back, so the ready event checked below has to come from the
    // retry.
    events.clear();
    strap->activate(true);
    advance(300ms);
    EXPECT_EQ(strap->btleStatus(), BTLE_STATUS_READY);
    EXPECT_TRUE(simulated->isConnected(SimulatedPeripheralIds::heartRate));
    EXPECT_TRUE(contains(events.events(), "device 2 " + handle));
    EXPECT_FALSE(stack->isScanning()) << "no scan was needed";
}

// Both rows expect the same outcome: hiding the record while the radio is off must make no
// difference to the retry.
INSTANTIATE_TEST_SUITE_P(Strap, PowerCycleTest,
                         ::testing::Values(PowerCycle{"Kept", false}, PowerCycle{"HiddenWhileOff", true}),
                         [](const ::testing::TestParamInfo<PowerCycle>& info) { return info.param.label; });

} // namespace
} // namespace VXCommDeviceFramework
