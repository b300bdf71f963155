/*
 * Checks that the binding passes calls to one facade shared by the whole process and hands that
 * facade's events to a client's delegate. makeBinding supplies a virtual clock and a factory of
 * fake protocol stacks; adding a protocol runs the factory, which leaves the new fake in g_stack.
 * A test therefore calls addProtocol before stack(), then lets the fake advertise devices and
 * reads the results from the binding or from ClientDelegate. The delegate turns each event into a
 * line of text, so one vector comparison covers arguments and order.
 */
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "DeviceManager.h"
#include "VXCommDeviceInternals.h"
#include "support/FakeProtocol.h"
#include <VXCommDeviceFramework/VXCommDevice.h>
#include <VXCommDeviceFramework/VXCommDeviceBinding.h>
#include <VXCommDeviceFramework/VXCommDeviceDelegate.h>
#include <VXCommDeviceFramework/VirtualClock.h>

using namespace VXCommDeviceFramework;

namespace {

/// What a client's subclass of the delegate base receives.
class ClientDelegate final : public VXCommDeviceDelegate {
public:
    void protocolCallback(int event, int protocol) override
    {
        add("protocol " + std::to_string(event) + " " + std::to_string(protocol));
    }
    void deviceCallback(int event, int dev, const std::string& name, const std::string& globalId, int category) override
    {
        add("device " + std::to_string(event) + " " + std::to_string(dev) + " " + name + " " + globalId + " " +
            std::to_string(category));
    }
    void newValueCallback(int type, float value, int dev) override
    {
        // The value is cut to a whole number to give a predictable text: 131.0 becomes 131.
        add("value " + std::to_string(type) + " " + std::to_string(static_cast<int>(value)) + " " +
            std::to_string(dev));
    }
    void logCallback(int /*level*/, const std::string& text) override
    {
        std::lock_guard guard(m_mutex);
        // Log lines are counted apart from events, so they cannot disturb the exact comparisons of
        // take().
        ++logLines;
        lastLog = text;
    }
    std::vector<std::string> take()
    {
        std::lock_guard guard(m_mutex);
        // Hands over the lines and leaves the list empty, so the next call returns only what
        // arrived in between.
        return std::exchange(events, {});
    }
    int logCount()
    {
        std::lock_guard guard(m_mutex);
        return logLines;
    }

private:
    void add(std::string line)
    {
        std::lock_guard guard(m_mutex);
        events.push_back(std::move(line));
    }
    std::mutex m_mutex;
    std::vector<std::string> events;
    int logLines = 0;
    std::string lastLog;
};

std::mutex g_stackMutex;
// The stack built last. The facade owns it, so the pointer is good only as long as that facade
// keeps the stack.
test::FakeProtocol* g_stack = nullptr;

/// The process-wide binding, built once per test process (ctest runs each case on its own).
VXCommDeviceBinding makeBinding()
{
    // A binding made while a facade exists reuses that facade, so these options matter when there
    // is none yet or after shutdown.
    VXCommDeviceOptions options;
    options.clock = std::make_shared<VirtualClock>();
    options.makeProtocolStack = [](CommsProtocolId id, IOsWrapper&,
                                   IDeviceManager& registry) -> std::unique_ptr<IProtocol> {
        auto stack = std::make_unique<test::FakeProtocol>(id, registry);
        std::lock_guard guard(g_stackMutex);
        // The raw pointer is noted before ownership passes to the caller.
        g_stack = stack.get();
        return stack;
    };
    return VXCommDeviceBinding(std::move(options));
}

test::FakeProtocol& stack()
{
    // The lock covers reading the pointer, not the use of the fake. A protocol must have been
    // added before, as the pointer is null until then.
    std::lock_guard guard(g_stackMutex);
    return *g_stack;
}

TEST(VXCommDeviceBindingTest, CallbacksReachTheClientSubclassWithSelectorStyleNames)
{
    auto binding = makeBinding();
    auto client = std::make_shared<ClientDelegate>();
    binding.setDelegate(client);
    binding.addProtocol(PROTOCOL_BTLE);
    // With its only stack disabled, the scan below reports that none is available, which gives the
    // first expected line.
    stack().disable();
    binding.startScan();
    // The last two address bytes, 00:2a, give the handle 0x2a, printed as 42, and the id 002a.
    stack().advertise("aa:bb:cc:dd:00:2a", "Strap");
    binding.deviceActivate(0x2a); // values flow only from an active device (this one cannot connect)
    VXCommDeviceInternals::deviceManager(*binding.comms()).findDeviceId(0x2a)->setSensorValue(SENSOR_HR, 131.0F);
    EXPECT_EQ(client->take(), (std::vector<std::string>{"protocol 5 2", "device 0 42 Strap 002a 0",
                                                        "device 3 42 Strap 002a 0", "value 4 131 42"}));
    EXPECT_GT(client->logCount(), 0); // log lines reach logCallback instead of standard output
    EXPECT_EQ(binding.deviceId(0x2a), "002a");
    EXPECT_EQ(binding.deviceName(0x2a), "Strap");
    EXPECT_EQ(binding.scanError(PROTOCOL_ANT), SCAN_ERROR_NO_PROTOCOL);
}

TEST(VXCommDeviceBindingTest, OneArgumentDeviceHasSensorAnswersLikeDeviceIsActive)
{
    auto binding = makeBinding();
    binding.addProtocol(PROTOCOL_BTLE);
    stack().advertise("aa:bb:cc:dd:00:01", "Trainer");
    auto* device = VXCommDeviceInternals::deviceManager(*binding.comms()).findDeviceId(1);
    for (const bool connected : {false, true}) {
        device->setBtleStatus(connected ? BTLE_STATUS_READY : BTLE_STATUS_DISCONNECTED);
        binding.deviceActivate(1);
        // Handle 999 belongs to no device, so the two calls must agree for unknown handles too.
        for (const int handle : {1, 999}) {
            EXPECT_EQ(binding.deviceHasSensor(handle), binding.deviceIsActive(handle));
        }
        EXPECT_EQ(binding.deviceIsActive(1), connected);
        binding.deviceDeactivate(1);
    }
}

TEST(VXCommDeviceBindingTest, NilDelegateSilencesEventsAndLogLines)
{
    auto binding = makeBinding();
    auto client = std::make_shared<ClientDelegate>();
    binding.setDelegate(client);
    binding.setDelegate(nullptr);
    // Counted after the delegate was removed, because log lines may have reached it while it was
    // set.
    const int linesBefore = client->logCount();
    // Without a protocol a scan reports an event, so silence here is due to the missing delegate.
    binding.startScan();
    EXPECT_TRUE(client->take().empty());
    EXPECT_EQ(client->logCount(), linesBefore);
}

TEST(VXCommDeviceBindingTest, SecondBindingReusesTheProcessFacade)
{
    auto first = makeBinding();
    const auto facade = VXCommDeviceBinding::comms();
    VXCommDeviceBinding second;
    EXPECT_EQ(VXCommDeviceBinding::comms(), facade);
}

TEST(VXCommDeviceBindingTest, ShutdownStopsTheFacadeAndTheNextBindingBuildsANewOne)
{
    auto binding = makeBinding();
    auto client = std::make_shared<ClientDelegate>();
    binding.setDelegate(client);
    binding.addProtocol(PROTOCOL_BTLE);
    // A weak pointer, because a shared one held by the test would keep the facade alive past
    // shutdown.
    std::weak_ptr<VXCommDevice> first = VXCommDeviceBinding::comms();

    VXCommDeviceBinding::shutdown();
    EXPECT_TRUE(first.expired()) << "its threads are joined before shutdown returns";
    EXPECT_EQ(VXCommDeviceBinding::comms(), nullptr);

    auto again = makeBinding();
    ASSERT_NE(VXCommDeviceBinding::comms(), nullptr);
    again.addProtocol(PROTOCOL_BTLE);
    // Adding the protocol to the new facade ran the factory again, so stack() now returns the new
    // fake and not the one that went with the first facade.
    stack().advertise("aa:bb:cc:dd:00:07", "Strap");
    EXPECT_EQ(again.deviceName(7), "Strap");
    VXCommDeviceBinding::shutdown();
}

TEST(VXCommDeviceBindingDeathTest, CallsAfterShutdownStopWithAMessage)
{
    // In this style googletest starts the test program afresh for the death check instead of only
    // forking, which matters because the facade runs threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto binding = makeBinding();
    VXCommDeviceBinding::shutdown();
    EXPECT_DEATH(binding.startScan(), "used after shutdown");
}

} // namespace
