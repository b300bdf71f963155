// End to end through the facade: the library's own Bluetooth LE stack over the simulated central,
// on virtual time.

#include "DeviceManager.h"
#include "SimulatedBTLEAdapter.h"
#include "SimulatedPeripherals.h"
#include "btle/FakeBTLEAdapter.h"
#include "support/RecordingDelegate.h"
#include "support/Waiting.h"

#include <VXCommDeviceFramework/VXCommDevice.h>
#include <VXCommDeviceFramework/VirtualClock.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace VXCommDeviceFramework {
namespace {

using namespace std::chrono_literals;

TEST(SimulatedFacadeTest, ScanFindsTheStrapConnectsAndHeartRateArrives)
{
    auto clock = std::make_shared<VirtualClock>();
    auto central = SimulatedCentral::create(clock);
    for (auto& peripheral : makeStandardPeripherals()) {
        central->addPeripheral(std::move(peripheral));
    }
    auto events = std::make_shared<test::RecordingDelegate>();
    VXCommDeviceOptions options;
    options.clock = clock;
    options.makeOsWrapper = [central] {
        return std::make_unique<test::FakeOsWrapper>(std::make_unique<SimulatedBTLEAdapter>(central));
    };
    VXCommDevice comms(std::move(options));
    comms.setDelegate(events);
    const auto settle = [&] {
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(test::drain(central->queue()));
            ASSERT_TRUE(test::drain(comms.deviceManager().helper().getTimerManager()));
        }
    };
    const auto advance = [&](std::chrono::milliseconds span) {
        for (auto left = span; left > 0ms; left -= std::min(left, 50ms)) {
            clock->advance(std::min(left, 50ms));
            settle();
        }
    };

    comms.addProtocol(PROTOCOL_BTLE);
    settle();
    EXPECT_TRUE(comms.isProtocolAvailable(PROTOCOL_BTLE));
    comms.startScan();
    advance(1100ms);
    const Device* strap = comms.deviceManager().findDeviceId(std::string{SimulatedPeripheralIds::heartRate});
    ASSERT_NE(strap, nullptr);
    const int handle = strap->getHandler();
    EXPECT_EQ(comms.getDevBtleName(handle), SimulatedPeripheralIds::heartRateName);
    EXPECT_EQ(comms.deviceCountTotal(CATEGORY_NONE), 3);

    comms.deviceActivate(handle);
    advance(3000ms);
    const auto list = events->events();
    EXPECT_TRUE(std::ranges::any_of(list, [&](const std::string& e) {
        return e.starts_with("device 2 " + std::to_string(handle) + " ");
    }));
    const auto heartRate = "value " + std::to_string(SENSOR_HR) + " ";
    const auto value = std::ranges::find_if(list, [&](const std::string& e) { return e.starts_with(heartRate); });
    ASSERT_NE(value, list.end()) << ::testing::PrintToString(list);
    const float bpm = std::stof(value->substr(heartRate.size()));
    EXPECT_GE(bpm, 135.0F);
    EXPECT_LE(bpm, 145.0F);
    comms.stopScan();
}

} // namespace
} // namespace VXCommDeviceFramework
