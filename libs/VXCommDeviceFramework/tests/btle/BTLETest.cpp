/*
 * Runs the BTLE stack between a scripted central and recording listeners. Tests act from the
 * client side (startScan, stopScan, run, preferences) and from the central's side (power,
 * advertise), then compare the events sent to the delegate, the platform call counters and what
 * reached the registry. build() has to come first in a test, because the stack and the adapter
 * pointer are null until then. The fake reports synchronously, so results can be checked right
 * after a call.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ANTManufacturer.h"
#include "BTLE.h"
#include "btle/FakeBTLEAdapter.h"
#include "support/RecordingDelegate.h"

namespace VXCommDeviceFramework {
namespace {

// Service identifiers in the braced lower-case form that the stack compares with; the upper-case
// row in the admission table shows that case counts.
const std::string kPowerService = "{00001818-0000-1000-8000-00805f9b34fb}";
const std::string kHeartRateService = "{0000180d-0000-1000-8000-00805f9b34fb}";
const std::string kBatteryService = "{0000180f-0000-1000-8000-00805f9b34fb}";

// Builds the same text that RecordingDelegate stores for a protocol event, so the two formats must
// stay in step.
std::string protocolEvent(CommsProtocolEvents event)
{
    return "protocol " + std::to_string(event) + " " + std::to_string(PROTOCOL_BTLE);
}

/// A stack over a scripted central and a recording registry, initialised as the protocol
/// manager does (delegate, then init).
class BTLETest : public ::testing::Test {
protected:
    // With power on, init() already reports the protocol as enabled; with power off it reports
    // nothing, and without an adapter it reports disabled. Tests that look at events must allow
    // for this first one.
    void build(bool poweredOn = true, bool withAdapter = true)
    {
        std::unique_ptr<IBTLEAdapter> made;
        if (withAdapter) {
            auto fake = std::make_unique<test::FakeBTLEAdapter>();
            fake->poweredOn.store(poweredOn);
            // The raw pointer has to be taken before the move, which leaves fake null.
            adapter = fake.get();
            made = std::move(fake);
        }
        // The wrapper ends with this function, so the stack must take the adapter out of it during
        // construction.
        test::FakeOsWrapper wrapper(std::move(made));
        stack = std::make_unique<BTLE>(wrapper, registry);
        // The delegate goes in before init(), or the event sent from init() would be lost.
        stack->setEventDelegate(&events);
        stack->init();
    }
    // Copies and then clears, so each expectation covers just the events since the previous call.
    std::vector<std::string> takeEvents()
    {
        auto list = events.events();
        events.clear();
        return list;
    }

    // The registry and the delegate are declared before the stack so that they outlive it: members
    // are destroyed in reverse order, and the stack's destructor still reports the end of its
    // scan.
    test::RecordingRegistry registry;
    test::RecordingDelegate events;
    test::FakeBTLEAdapter* adapter = nullptr; // owned by the stack
    std::unique_ptr<BTLE> stack;
};

TEST_F(BTLETest, AdmitsPeripheralsByServiceOrMakerAndReleasesTheRest)
{
    // Asked from the manufacturer table at run time, so the expectation follows the table if "M3"
    // is added or removed; 0 means unknown.
    const bool m3KnownByName = ANTManufacturer::manufacturer("M3") != 0;
    struct Case {
        const char* label;
        std::string name;
        std::vector<std::string> services;
        std::vector<std::uint8_t> manufacturerData;
        bool enabled;
        bool accepted;
    };
    // A power service admits a peripheral whatever its name, while a battery service does not. The
    // name M3 must match exactly and come with manufacturer data, unless the table knows the name.
    // A disabled stack turns away even a heart rate service.
    const Case cases[] = {
        {"power service, any name", "XYZ-123", {kPowerService}, {}, true, true},
        {"battery only, unknown name", "Foo", {kBatteryService}, {}, true, false},
        {"upper-case service text", "Foo", {"{0000180D-0000-1000-8000-00805F9B34FB}"}, {}, true, false},
        {"M3 with manufacturer data", "M3", {}, {0x02, 0x01}, true, true},
        {"M3 without manufacturer data", "M3", {}, {}, true, m3KnownByName},
        {"M3 prefix is not M3", "M3i", {}, {0x02}, true, ANTManufacturer::manufacturer("M3i") != 0},
        {"a known model's name", "KICKR CORE 1A2B", {}, {}, true, true},
        {"no name, no service", "", {}, {}, true, false},
        {"disabled stack", "XYZ", {kHeartRateService}, {}, false, false},
    };
    build();
    adapter->poweredOn.store(true);
    // Gives the fake its scan receiver; without it advertise() returns false and the ASSERT in the
    // loop fails.
    stack->startScan();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The loop shares one stack and registry, so earlier results are cleared to let each case
        // expect a size of 0 or 1.
        registry.added.clear();
        registry.natives.clear();
        c.enabled ? stack->enable() : stack->disable();
        // The counter is shared because the test reads it after the object that increments it may
        // be gone.
        auto destroyed = std::make_shared<std::atomic<int>>(0);
        ASSERT_TRUE(adapter->advertise("11111111-2222-3333-4444-555555555555", c.name, -61, c.services,
                                       c.manufacturerData, std::make_unique<test::TrackedNative>(destroyed)));
        if (c.accepted) {
            ASSERT_EQ(registry.added.size(), 1U);
            const auto& added = registry.added.front();
            EXPECT_EQ(added.identifier, "11111111-2222-3333-4444-555555555555") << "passed on unchanged";
            EXPECT_EQ(added.name, c.name);
            EXPECT_EQ(added.rssi, -61);
            EXPECT_EQ(added.services, c.services);
            EXPECT_EQ(added.manufacturerData, c.manufacturerData);
            EXPECT_TRUE(added.hasNative);
            EXPECT_EQ(destroyed->load(), 0) << "the registry owns the object now";
        } else {
            EXPECT_TRUE(registry.added.empty());
            // Ownership moved into discoveryCb, so a rejected object has to be gone by the time
            // advertise() returns.
            EXPECT_EQ(destroyed->load(), 1) << "a rejected object is released, not leaked";
        }
    }
}

TEST_F(BTLETest, ScanningFollowsThePowerOfTheCentral)
{
    build(/*poweredOn=*/true);
    EXPECT_EQ(takeEvents(), std::vector<std::string>{protocolEvent(PROTOCOL_EVENT_ENABLED)});
    EXPECT_TRUE(stack->isAvailable());

    // A second start without an error in between only reports; the platform scans once.
    stack->startScan();
    stack->startScan();
    // Two starts give two events but one platform call.
    EXPECT_EQ(adapter->platformScans.load(), 1);
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{protocolEvent(PROTOCOL_EVENT_SCAN_STARTED),
                                                      protocolEvent(PROTOCOL_EVENT_SCAN_STARTED)}));

    // Power lost during a scan: disabled, then finished; the scan is still wanted.
    adapter->power(false);
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{protocolEvent(PROTOCOL_EVENT_DISABLED),
                                                      protocolEvent(PROTOCOL_EVENT_SCAN_FINISHED)}));
    EXPECT_TRUE(stack->isScanning());
    EXPECT_FALSE(stack->isAvailable());
    // back() on an empty vector is undefined, so this has to stop the test on failure.
    ASSERT_FALSE(registry.statuses.empty());
    EXPECT_EQ(registry.statuses.back(), std::make_pair(PROTOCOL_BTLE, false));

    // Power back: enabled; no error was recorded, so the scan is reported, not issued again.
    adapter->power(true);
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{protocolEvent(PROTOCOL_EVENT_ENABLED),
                                                      protocolEvent(PROTOCOL_EVENT_SCAN_STARTED)}));
    EXPECT_EQ(registry.statuses.back(), std::make_pair(PROTOCOL_BTLE, true));

    // The fake reports the stop from inside stopScan(), and the stack turns it into a single
    // finished event.
    stack->stopScan();
    EXPECT_EQ(adapter->platformStops.load(), 1);
    EXPECT_FALSE(stack->isScanning());
    EXPECT_EQ(takeEvents(), std::vector<std::string>{protocolEvent(PROTOCOL_EVENT_SCAN_FINISHED)});

    // Nothing scanning: finished at once, no platform call.
    stack->stopScan();
    EXPECT_EQ(adapter->platformStops.load(), 1);
    EXPECT_EQ(takeEvents(), std::vector<std::string>{protocolEvent(PROTOCOL_EVENT_SCAN_FINISHED)});
}

TEST_F(BTLETest, AScanAskedForWhileOffFailsAndStartsWhenPowerComes)
{
    build(/*poweredOn=*/false);
    EXPECT_TRUE(takeEvents().empty()) << "the central's power report tells the client";

    // The fake answers with BTLE_SCAN_ERROR. The stack reports the failure and records the error
    // but still counts the scan as wanted, so isScanning() is true while platformScans stays 0.
    stack->startScan();
    EXPECT_EQ(takeEvents(), std::vector<std::string>{protocolEvent(PROTOCOL_EVENT_SCAN_FAILED)});
    EXPECT_EQ(stack->scanError(), SCAN_ERROR_NOT_AVAILABLE);
    EXPECT_TRUE(stack->isScanning());
    EXPECT_EQ(adapter->platformScans.load(), 0);

    // Unlike a power loss during a running scan, here an error was recorded, and that makes the
    // stack issue the platform scan when power returns.
    adapter->power(true);
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{protocolEvent(PROTOCOL_EVENT_ENABLED),
                                                      protocolEvent(PROTOCOL_EVENT_SCAN_STARTED)}));
    EXPECT_EQ(adapter->platformScans.load(), 1);

    // The recorded error stays, so every later start issues the platform scan again.
    stack->startScan();
    EXPECT_EQ(adapter->platformScans.load(), 2);
}

TEST_F(BTLETest, WithoutACentralEverythingReportsUnavailable)
{
    // No central differs from one that is switched off: init() reports disabled at once, and a
    // failed start does not leave a scan wanted.
    build(true, /*withAdapter=*/false);
    EXPECT_EQ(takeEvents(), std::vector<std::string>{protocolEvent(PROTOCOL_EVENT_DISABLED)});
    EXPECT_FALSE(stack->isAvailable());
    EXPECT_FALSE(stack->preferencesValue());
    EXPECT_EQ(stack->createDevice("11111111-2222-3333-4444-555555555555"), nullptr);

    stack->startScan();
    EXPECT_EQ(takeEvents(), std::vector<std::string>{protocolEvent(PROTOCOL_EVENT_SCAN_FAILED)});
    EXPECT_FALSE(stack->isScanning());

    // Called on the stack directly, as there is no adapter to report through. The single failure
    // expected below comes from this call.
    stack->eventCb(BTLE_SCAN_ERROR);
    EXPECT_EQ(stack->scanError(), SCAN_ERROR_NOT_AVAILABLE);
    stack->eventCb(static_cast<BtleEvent>(42));
    EXPECT_EQ(takeEvents(), std::vector<std::string>{protocolEvent(PROTOCOL_EVENT_SCAN_FAILED)})
        << "an unknown report is only logged";
}

TEST_F(BTLETest, AScanIsKeptWhileARegisteredDeviceLivesOnAdvertisements)
{
    build();
    stack->startScan();
    takeEvents();

    // While the registry needs advertisements, stopScan() neither stops the platform nor reports
    // anything.
    registry.needScanning.store(true);
    stack->stopScan();
    EXPECT_TRUE(stack->isScanning());
    EXPECT_EQ(adapter->platformStops.load(), 0);
    EXPECT_TRUE(takeEvents().empty());

    // The test calls the worker pass by hand, so nothing depends on timing.
    stack->run();
    EXPECT_TRUE(stack->isScanning()) << "still needed";

    // Once the need is gone, the next pass carries out the stop.
    registry.needScanning.store(false);
    stack->run();
    EXPECT_FALSE(stack->isScanning());
    EXPECT_EQ(takeEvents(), std::vector<std::string>{protocolEvent(PROTOCOL_EVENT_SCAN_FINISHED)});

    // A device that needs advertisements starts the scan from the worker pass.
    registry.needScanning.store(true);
    stack->run();
    EXPECT_TRUE(stack->isScanning());
    // The first scan came from startScan(), the second from the worker pass.
    EXPECT_EQ(adapter->platformScans.load(), 2);

    // A disabled stack's worker pass does nothing.
    registry.needScanning.store(false);
    stack->disable();
    stack->run();
    // The same pass ended the scan earlier, when the stack was enabled.
    EXPECT_TRUE(stack->isScanning());
}

TEST_F(BTLETest, PreferencesValueIsEnabledAndPowered)
{
    build();
    EXPECT_TRUE(stack->preferencesValue());
    stack->disable();
    EXPECT_FALSE(stack->preferencesValue());
    // Enabled again before the power goes, so that the power alone can explain the second false.
    stack->enable();
    adapter->power(false);
    EXPECT_FALSE(stack->preferencesValue());
}

TEST_F(BTLETest, RestoresRememberedPeripheralsFromTheirPreferences)
{
    build();
    auto destroyed = std::make_shared<std::atomic<int>>(0);
    // A factory, not an object, since ownership of each created object passes to the caller.
    adapter->known["aa-known"] = [destroyed] { return std::make_unique<test::TrackedNative>(destroyed); };

    stack->addUserPreferences(nlohmann::json{{"advertising", false}, {"id", "aa-known"}, {"name", "KICKR CORE 1"}});
    ASSERT_EQ(registry.added.size(), 1U);
    EXPECT_EQ(registry.added[0].identifier, "aa-known");
    EXPECT_EQ(registry.added[0].name, "KICKR CORE 1");
    // No advertisement was received, so there is no signal strength or service list to pass on.
    EXPECT_EQ(registry.added[0].rssi, 0);
    EXPECT_TRUE(registry.added[0].services.empty());
    EXPECT_TRUE(registry.added[0].hasNative);

    // An identifier the platform does not know is skipped.
    stack->addUserPreferences(nlohmann::json{{"advertising", false}, {"id", "bb-unknown"}, {"name", "X"}});
    EXPECT_EQ(registry.added.size(), 1U);

    // An advertising-only device that needs scanning is found by a scan instead.
    registry.needScanning.store(true);
    stack->addUserPreferences(nlohmann::json{{"advertising", true}, {"id", "aa-known"}, {"name", "M3"}});
    // The identifier is one the central could retrieve, so an unchanged count shows that the scan
    // was chosen instead.
    EXPECT_EQ(registry.added.size(), 1U);
    EXPECT_TRUE(stack->isScanning());

    // Missing or mistyped keys are the loader's error.
    EXPECT_THROW(stack->addUserPreferences(nlohmann::json{{"id", "aa-known"}, {"name", "X"}}),
                 nlohmann::json::exception);
    EXPECT_THROW(stack->addUserPreferences(nlohmann::json{{"advertising", false}, {"id", 7}, {"name", "X"}}),
                 nlohmann::json::exception);

    // A disabled stack ignores the piece.
    stack->disable();
    stack->addUserPreferences(nlohmann::json{{"advertising", false}, {"id", "aa-known"}, {"name", "X"}});
    EXPECT_EQ(registry.added.size(), 1U);
}

TEST_F(BTLETest, DestroyingTheStackStopsItsScan)
{
    build();
    stack->startScan();
    EXPECT_EQ(adapter->eventReceiver(), stack.get());
    takeEvents();
    // The adapter pointer dangles from here on, so only the recorded events are read.
    stack.reset(); // stops its scan on the way out, and owns the central
    EXPECT_EQ(takeEvents(), std::vector<std::string>{protocolEvent(PROTOCOL_EVENT_SCAN_FINISHED)});
}

} // namespace
} // namespace VXCommDeviceFramework
