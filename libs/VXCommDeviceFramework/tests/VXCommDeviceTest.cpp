/*
 * Tests the facade through its public calls, from neutral answers for unknown handles to the order
 * in which its threads and stacks end. FacadeTest builds it on a virtual clock with a factory that
 * notes each fake stack it makes, so a test adds a protocol first and then drives the fake through
 * stack(). Results are read from the facade, from the text lines of the recording delegate, or
 * from the inner managers that VXCommDeviceInternals opens up. Time moves only when a test
 * advances the clock, and the test then waits for the thread concerned before it checks.
 * ScanTimeoutTest reuses the fixture with a very long worker period.
 */
#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include <gtest/gtest.h>

#include "DeviceManager.h"
#include "ProtocolManager.h"
#include "UserConfig.h"
#include "VXCommDeviceInternals.h"
#include "support/FakeProtocol.h"
#include "support/RecordingDelegate.h"
#include "support/Waiting.h"
#include <VXCommDeviceFramework/VXCommDevice.h>
#include <VXCommDeviceFramework/VirtualClock.h>

using namespace VXCommDeviceFramework;
using namespace std::chrono_literals;

namespace {

/// A facade on virtual time whose protocol stacks are fakes the test can reach.
class FacadeTest : public ::testing::Test {
protected:
    // The default argument lets googletest build the fixture without arguments, while a derived
    // fixture can choose another period.
    explicit FacadeTest(std::chrono::milliseconds workerPeriod = 100ms)
    {
        VXCommDeviceOptions options;
        options.clock = clock;
        options.workerPeriod = workerPeriod;
        options.makeProtocolStack = [this](CommsProtocolId id, IOsWrapper&,
                                           IDeviceManager& registry) -> std::unique_ptr<IProtocol> {
            auto stack = std::make_unique<test::FakeProtocol>(id, registry);
            std::lock_guard guard(stacksMutex);
            // The facade owns the stack; the map only borrows it. A later stack with the same id
            // would replace the entry.
            stacks[id] = stack.get();
            return stack;
        };
        comms = std::make_unique<VXCommDevice>(std::move(options));
        comms->setDelegate(events);
    }

    test::FakeProtocol& stack(CommsProtocolId id)
    {
        std::lock_guard guard(stacksMutex);
        // Throws std::out_of_range for a protocol whose stack was never built, instead of handing
        // out a null reference.
        return *stacks.at(id);
    }

    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<test::RecordingDelegate> events = std::make_shared<test::RecordingDelegate>();
    std::mutex stacksMutex;
    std::map<CommsProtocolId, test::FakeProtocol*> stacks;
    // Declared last so that it is destroyed first: its factory holds a pointer to the fixture and
    // uses stacks and stacksMutex.
    std::unique_ptr<VXCommDevice> comms;
};

// No device exists here, so any handle is unknown. Queries answer with an empty string, -1, 0 or
// false depending on their type, and commands are ignored without raising an event.
TEST_F(FacadeTest, UnknownHandleGetsNeutralAnswers)
{
    constexpr int h = 999;
    EXPECT_EQ(comms->getDevId(h), "");
    EXPECT_EQ(comms->getDevName(h), "");
    EXPECT_EQ(comms->getDevBtleName(h), "");
    EXPECT_EQ(comms->getDevBtleId(h), "");
    EXPECT_EQ(comms->getDevManufacturerName(h), "");
    EXPECT_EQ(comms->getDeviceFirmwareVersion(h), "");
    EXPECT_EQ(comms->getDeviceSerialNumber(h), "");
    EXPECT_EQ(comms->getDeviceManufacturer(h), -1);
    EXPECT_EQ(comms->getDeviceModel(h), -1);
    EXPECT_EQ(comms->getDeviceSignalStrength(h), -1);
    EXPECT_EQ(comms->getOperationMode(h), -1);
    EXPECT_EQ(comms->getDeviceCategory(h), CATEGORY_NONE);
    EXPECT_EQ(comms->getDeviceLocation(h), 0);
    EXPECT_EQ(comms->deviceGearsNumber(h), 0);
    EXPECT_FLOAT_EQ(comms->getSignalQuality(h), -1.0F);
    EXPECT_FALSE(comms->deviceHasSensor(h, SENSOR_POWER));
    EXPECT_FALSE(comms->deviceSupportsConfig(h, CONFIG_TARGET_POWER));
    EXPECT_FALSE(comms->deviceIsActive(h));
    EXPECT_FALSE(comms->deviceHasProtocol(h, PROTOCOL_BTLE));
    EXPECT_FALSE(comms->getOptoError(h));
    EXPECT_FALSE(comms->addDevicetoUserPreferences(h));
    EXPECT_FALSE(comms->removeDeviceFromUserPreferences(h));
    comms->deviceActivate(h);
    comms->deviceDeactivate(h);
    comms->sendVexloCommand(h, 3);
    comms->setMaxPowerConfig(h, 400.0F, 10);
    EXPECT_TRUE(events->events().empty());
    // NaN tells a missing reading from a real zero. It compares unequal even to itself, so the
    // check needs isnan.
    EXPECT_TRUE(std::isnan(comms->sensorValue(SENSOR_HR)));
    EXPECT_FALSE(comms->hasSensorType(SENSOR_HR));
}

TEST_F(FacadeTest, KnownHandleAnswersFromItsDevice)
{
    comms->addProtocol(PROTOCOL_BTLE);
    stack(PROTOCOL_BTLE).advertise("AA:BB:CC:DD:EE:FF", "HRM", -71);
    // The last two address bytes form the handle: EE:FF gives 0xEEFF, which appears in the saved
    // preferences as 61183. The address was advertised in capitals but is reported in small
    // letters.
    constexpr int h = 0xEEFF;
    EXPECT_EQ(comms->getDevId(h), "eeff");
    EXPECT_EQ(comms->getDevName(h), "HRM");
    EXPECT_EQ(comms->getDevBtleId(h), "aa:bb:cc:dd:ee:ff");
    EXPECT_EQ(comms->getDeviceSignalStrength(h), -71);
    EXPECT_EQ(comms->getDeviceManufacturer(h), 0);
    EXPECT_TRUE(comms->deviceHasProtocol(h, PROTOCOL_BTLE));
    EXPECT_FALSE(comms->deviceHasProtocol(h, PROTOCOL_ANT));
    EXPECT_EQ(comms->deviceCountTotal(CATEGORY_NONE), 1);
    EXPECT_TRUE(comms->addDevicetoUserPreferences(h));
    // Compared as text, so the order of the keys and the absence of spaces count as well as the
    // values.
    EXPECT_EQ(
        comms->saveUserPreferences(),
        R"({"Devices":[{"category":0,"customParameters":{"ctfOffset":0},"id":61183,"manufacturer":0,"model":0,)"
        R"("name":"HRM","profile":[],)"
        R"("protocols":{"BTLE":{"advertising":false,"id":"aa:bb:cc:dd:ee:ff","name":"HRM"}}}],"fileVersion":"1.0"})");
    EXPECT_TRUE(comms->removeDeviceFromUserPreferences(h));
    // Once the last device is removed the list is saved as null, not as an empty array.
    EXPECT_EQ(comms->saveUserPreferences(), R"({"Devices":null,"fileVersion":"1.0"})");
}

// Plain callbacks cannot capture, so they record into this test-local log.
std::mutex g_orderMutex;
std::vector<std::string> g_order;
void recordDeviceCallback(CommsDeviceEvents event, int handle, const char* name, const char* globalId,
                          DeviceCategory category)
{
    std::lock_guard guard(g_orderMutex);
    g_order.push_back("callback " + std::to_string(event) + " " + std::to_string(handle) + " " + name + " " + globalId +
                      " " + std::to_string(category));
}

// Writes to the same log as the plain callback, so a single vector shows which of the two was
// called first.
class OrderDelegate final : public test::RecordingDelegate {
public:
    void deviceEventCb(CommsDeviceEvents event, int handle, const std::string& name, const std::string& globalId,
                       DeviceCategory category) override
    {
        std::lock_guard guard(g_orderMutex);
        g_order.push_back("delegate " + std::to_string(event) + " " + std::to_string(handle) + " " + name + " " +
                          globalId + " " + std::to_string(category));
    }
};

TEST_F(FacadeTest, ObjectDelegateHearsEveryDeviceEventBeforeTheCallback)
{
    comms->setDelegate(std::make_shared<OrderDelegate>());
    comms->setDeviceEventCallback(&recordDeviceCallback);
    comms->addProtocol(PROTOCOL_BTLE);
    stack(PROTOCOL_BTLE).advertise("aa:bb:cc:dd:00:07", "HR");
    VXCommDeviceInternals::deviceManager(*comms).findDeviceId(7)->updateCategory(CATEGORY_HR);
    // From here on only the delegate is told, which is why the change to the trainer category
    // leaves one line and not two.
    comms->setDeviceEventCallback(nullptr);
    VXCommDeviceInternals::deviceManager(*comms).findDeviceId(7)->updateCategory(CATEGORY_TRAINER);
    std::lock_guard guard(g_orderMutex);
    // Event 0 comes from the first advertisement and event 1 from each change of category. The
    // last number is the category in force at that moment: 0, then 16, then 1.
    EXPECT_EQ(g_order,
              (std::vector<std::string>{"delegate 0 7 HR 0007 0", "callback 0 7 HR 0007 0", "delegate 1 7 HR 0007 16",
                                        "callback 1 7 HR 0007 16", "delegate 1 7 HR 0007 1"}));
}

TEST_F(FacadeTest, ThrowingDelegateDoesNotReachTheLibraryThread)
{
    class Throwing final : public test::RecordingDelegate {
    public:
        void protocolEventCb(CommsProtocolEvents, CommsProtocolId) override { throw std::runtime_error("client"); }
    };
    comms->setDelegate(std::make_shared<Throwing>());
    // No protocol has been added, so the scan raises a protocol event and the throwing override is
    // reached; its exception must end inside the facade.
    EXPECT_NO_THROW(comms->startScan());
}

TEST_F(FacadeTest, ProtocolsAreAddedOnceAndOnlyForRealStacks)
{
    EXPECT_EQ(comms->scanError(PROTOCOL_ANT), SCAN_ERROR_NO_PROTOCOL);
    EXPECT_FALSE(comms->isProtocolAvailable(PROTOCOL_BTLE));
    EXPECT_FALSE(comms->isProtocolEnabled(PROTOCOL_BTLE));
    comms->addProtocol(PROTOCOL_BTLE);
    comms->addProtocol(PROTOCOL_BTLE);
    comms->addProtocol(PROTOCOL_DUMMY);
    EXPECT_TRUE(comms->hasProtocol(PROTOCOL_BTLE));
    EXPECT_FALSE(comms->hasProtocol(PROTOCOL_DUMMY));
    // The second call for the same protocol must neither build nor initialise another stack.
    EXPECT_EQ(stack(PROTOCOL_BTLE).initCount.load(), 1);
    EXPECT_TRUE(comms->isProtocolAvailable(PROTOCOL_BTLE));
    // Available and enabled are separate answers: an unavailable stack still counts as enabled
    // until it is disabled.
    stack(PROTOCOL_BTLE).available.store(false);
    EXPECT_FALSE(comms->isProtocolAvailable(PROTOCOL_BTLE));
    EXPECT_TRUE(comms->isProtocolEnabled(PROTOCOL_BTLE));
    comms->disableProtocol(PROTOCOL_BTLE);
    EXPECT_FALSE(comms->isProtocolEnabled(PROTOCOL_BTLE));
    // A stack that is present but cannot scan gives a different error from a protocol that was
    // never added, as checked at the top.
    EXPECT_EQ(comms->scanError(PROTOCOL_BTLE), SCAN_ERROR_NOT_AVAILABLE);
    comms->removeProtocol(PROTOCOL_BTLE);
    EXPECT_FALSE(comms->hasProtocol(PROTOCOL_BTLE));
}

// Timer actions reach the stacks and devices, so the timer thread has ended before the facade
// lets the first stack go.
TEST_F(FacadeTest, TheTimerThreadEndsBeforeAnyStackIsDestroyed)
{
    comms->addProtocol(PROTOCOL_BTLE);
    // Shared and captured by value, so the flag stays valid however late the stack or the timer
    // thread runs its handler.
    auto stackDestroyed = std::make_shared<std::atomic<bool>>(false);
    stack(PROTOCOL_BTLE).onDestroyed = [stackDestroyed] { stackDestroyed->store(true); };
    // Written on the timer thread as its loop ends; read here after the facade has joined it.
    auto destroyedWhenTimersEnded = std::make_shared<std::optional<bool>>();
    // Notes the flag at the moment the loop ends. An empty result means the loop never ended,
    // false that it ended while the stack was alive, and true that the stack went first.
    VXCommDeviceInternals::deviceManager(*comms).helper().getTimerManager().setTerminateHandler(
        [stackDestroyed, destroyedWhenTimersEnded] { *destroyedWhenTimersEnded = stackDestroyed->load(); });
    // Destroying the facade joins the timer thread, so the result can be read below without a
    // lock.
    comms.reset();
    EXPECT_TRUE(stackDestroyed->load());
    ASSERT_TRUE(destroyedWhenTimersEnded->has_value()) << "the timer thread's loop did not end";
    EXPECT_FALSE(**destroyedWhenTimersEnded) << "the timer thread still ran while a stack was destroyed";
}

TEST_F(FacadeTest, ScanWithoutReadyStackReportsNoneAvailableWithDummyProtocol)
{
    comms->startScan();
    comms->addProtocol(PROTOCOL_BTLE);
    comms->disableProtocol(PROTOCOL_BTLE);
    comms->startScan();
    // The first scan found no stack at all and the second a disabled one, yet both report the same
    // line.
    EXPECT_EQ(events->events(), (std::vector<std::string>{"protocol 5 2", "protocol 5 2"}));
    EXPECT_EQ(stack(PROTOCOL_BTLE).startScanCount.load(), 1); // a disabled stack is still asked
}

class ScanTimeoutTest : public FacadeTest {
protected:
    // The worker's own wake-ups stay out of the way of the scan timer's.
    ScanTimeoutTest() : FacadeTest(24h)
    {
        comms->addProtocol(PROTOCOL_BTLE);
        // The timeout is in milliseconds, so a scan is due to stop 5 s after its start.
        comms->setScanningTimeout(5000);
    }
    int stops()
    {
        // The counter is guarded by the mutex that belongs to stops, so that one is taken and not
        // a lock of the fixture.
        std::lock_guard guard(stack(PROTOCOL_BTLE).stops.mutex());
        return stack(PROTOCOL_BTLE).stopScanCount;
    }
    /// Moves time, then returns once the scan timer thread has run everything now due.
    void advanceAndSync(std::chrono::milliseconds step)
    {
        clock->advance(step);
        // There is no timer manager after a manual stop or during an untimed scan, and then there
        // is no thread to wait for.
        if (auto* timers = VXCommDeviceInternals::protocolManager(*comms).scanTimerManager()) {
            ASSERT_TRUE(test::drain(*timers));
        }
    }
};

TEST_F(ScanTimeoutTest, TimedScanStopsByItselfExactlyOnce)
{
    comms->startScan();
    EXPECT_TRUE(comms->isScanning());
    // One millisecond short of the timeout nothing may have happened; the next step lands exactly
    // on 5000 ms.
    advanceAndSync(4999ms);
    EXPECT_EQ(stops(), 0);
    EXPECT_TRUE(comms->isScanning());
    advanceAndSync(1ms);
    EXPECT_EQ(stops(), 1);
    EXPECT_FALSE(comms->isScanning());
    // A timer that repeated every 5 s would have fired twelve more times in this span.
    advanceAndSync(60s);
    EXPECT_EQ(stops(), 1);
}

TEST_F(ScanTimeoutTest, ManualStopCancelsTheAutomaticStop)
{
    comms->startScan();
    advanceAndSync(1s);
    comms->stopScan();
    EXPECT_EQ(stops(), 1);
    EXPECT_EQ(VXCommDeviceInternals::protocolManager(*comms).scanTimerManager(), nullptr);
    // Time is now 11 s after the start, well past the 5 s at which the cancelled timer would have
    // stopped the scan again.
    advanceAndSync(10s);
    EXPECT_EQ(stops(), 1);
}

TEST_F(ScanTimeoutTest, RestartedScanStopsFiveSecondsAfterTheSecondStart)
{
    comms->startScan();
    advanceAndSync(3s);
    // Restarting at 3 s moves the deadline from 5 s to 8 s. The steps below reach 5 s, 7.999 s and
    // 8 s, and only the last one may stop the scan.
    comms->startScan();
    advanceAndSync(2s); // the first scan's deadline passes
    EXPECT_EQ(stops(), 0);
    advanceAndSync(2999ms);
    EXPECT_EQ(stops(), 0);
    advanceAndSync(1ms);
    EXPECT_EQ(stops(), 1);
}

TEST_F(ScanTimeoutTest, UntimedScanAfterATimedOneRunsUntilStopped)
{
    comms->startScan();
    comms->setScanningTimeout(0);
    comms->startScan();
    // Starting without a timeout must also drop the timer of the scan before, or that one would
    // end the new scan at 5 s.
    EXPECT_EQ(VXCommDeviceInternals::protocolManager(*comms).scanTimerManager(), nullptr);
    advanceAndSync(1h);
    EXPECT_EQ(stops(), 0);
    EXPECT_TRUE(comms->isScanning());
}

TEST_F(FacadeTest, WorkerGivesEveryStackATurnEachPeriod)
{
    comms->addProtocol(PROTOCOL_BTLE);
    auto& fake = stack(PROTOCOL_BTLE);
    for (int pass = 1; pass <= 3; ++pass) {
        // Waits until a deadline is pending and then moves time exactly there, so the step cannot
        // be lost because the worker was not waiting yet.
        clock->advanceTo(clock->awaitPendingDeadline());
        // The worker runs on its own thread, so the test waits for the count instead of reading it
        // straight after the clock has moved.
        ASSERT_TRUE(fake.runs.waitFor([&] { return fake.runCount >= pass; }));
    }
}

TEST_F(FacadeTest, ConfigurationDefaultsAreInForceAfterConstruction)
{
    // A bare store starts in simulation mode, so finding ERG and a wheel diameter of 0.7 shows
    // that the facade has initialised it.
    EXPECT_EQ(VXCommDeviceInternals::userConfig(*comms).mode(), CONTROL_MODE_ERG);
    EXPECT_FLOAT_EQ(VXCommDeviceInternals::userConfig(*comms).getConfigValue(CONFIG_WHEEL_DIAMETER), 0.7F);
    comms->setConfigValue(CONFIG_SLOPE, 2.0F);
    EXPECT_EQ(VXCommDeviceInternals::userConfig(*comms).mode(), CONTROL_MODE_SIMULATION);
}

} // namespace
