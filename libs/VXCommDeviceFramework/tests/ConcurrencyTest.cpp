/*
 * Lets four threads work on one facade with no order between them. Two play a protocol stack that
 * advertises devices and feeds them values, one is a client that queries, activates and
 * configures, and one swaps delegates, scans and moves the virtual clock. Results are checked only
 * once all have joined, through the number of registered devices.
 */
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "DeviceManager.h"
#include "VXCommDeviceInternals.h"
#include "support/FakeProtocol.h"
#include "support/RecordingDelegate.h"
#include <VXCommDeviceFramework/VXCommDevice.h>
#include <VXCommDeviceFramework/VirtualClock.h>

using namespace VXCommDeviceFramework;

namespace {

// Stacks, client and timer threads all at once on one facade; run under ThreadSanitizer this
// shows the registry, value streams, configuration, event hub and logger are free of races.
TEST(ConcurrencyTest, StacksClientAndDelegateSwapsRunTogether)
{
    auto clock = std::make_shared<VirtualClock>();
    // Borrowed pointer: the factory below hands the stack itself to the facade, so `fake` may be
    // used only while `comms` lives. It is set when addProtocol calls the factory.
    test::FakeProtocol* fake = nullptr;
    VXCommDeviceOptions options;
    options.clock = clock;
    options.makeProtocolStack = [&fake](CommsProtocolId id, IOsWrapper&,
                                        IDeviceManager& registry) -> std::unique_ptr<IProtocol> {
        auto stack = std::make_unique<test::FakeProtocol>(id, registry);
        fake = stack.get();
        return stack;
    };
    VXCommDevice comms(std::move(options));
    comms.setLogLevel(LOG_LEVEL_WARNING);
    comms.addProtocol(PROTOCOL_BTLE);
    ASSERT_NE(fake, nullptr);

    constexpr int kRounds = 200;
    std::vector<std::thread> threads;
    for (int stackThread = 0; stackThread < 2; ++stackThread) {
        threads.emplace_back([&, stackThread] {
            for (int i = 0; i < kRounds; ++i) {
                // Thread 0 uses handles 0x000 to 0x00F and thread 1 0x100 to 0x10F, so the two
                // never share a device, while each handle is advertised again every 16 rounds.
                const int handle = stackThread * 0x100 + i % 16;
                // The last two address bytes spell the handle, by which the device is then looked
                // up: 0x10A gives "01:0a".
                fake->advertise(fmt::format("aa:bb:cc:dd:{:02x}:{:02x}", handle >> 8, handle & 0xFF), "dev");
                if (Device* device = VXCommDeviceInternals::deviceManager(comms).findDeviceId(handle)) {
                    device->setSensorValue(SENSOR_POWER, static_cast<float>(100 + i));
                    device->setSensorValue(SENSOR_CADENCE, 90.0F);
                }
            }
        });
    }
    threads.emplace_back([&] {
        for (int i = 0; i < kRounds; ++i) {
            (void)comms.deviceCountTotal(CATEGORY_NONE);
            (void)comms.discoveredDeviceList(CATEGORY_NONE);
            (void)comms.getDevName(i % 16);
            (void)comms.sensorValue(SENSOR_POWER);
            comms.deviceActivate(i % 16);
            comms.setConfigValue(CONFIG_TARGET_POWER, static_cast<float>(i));
            if (i % 50 == 0) {
                comms.flushDeviceCache();
            }
        }
    });
    threads.emplace_back([&] {
        for (int i = 0; i < kRounds; ++i) {
            comms.setDelegate(std::make_shared<test::RecordingDelegate>());
            if (i % 20 == 0) {
                comms.setLogDelegate(nullptr);
                comms.startScan();
                comms.stopScan();
            }
            // Adds up to 20 s of virtual time over the 200 rounds, so that timers can come due
            // while the other threads work.
            clock->advance(std::chrono::milliseconds{100});
        }
    });
    // All threads use `comms` and `fake` by reference, so they must end before the count is read
    // and the facade destroyed.
    for (auto& thread : threads) {
        thread.join();
    }
    // Two threads with 16 handles each; advertising a known device again must not add another.
    EXPECT_EQ(VXCommDeviceInternals::deviceManager(comms).size(), 32U);
}

} // namespace
