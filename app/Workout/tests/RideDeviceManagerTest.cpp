/*
 * Checks how the ride's view of the devices is derived from the device manager. Tests play the
 * device library: connect() and value() call the binding's delegate, the manager takes that in on
 * the scheduler, and RideDeviceManager answers with a speed, a set of connected kinds and control
 * of the trainer. The last case carries on to the banners that InGameDeviceController shows.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Dispatch/VirtualTimeScheduler.h"
#include "Reactive/AnyCancellable.h"
#include "Reactive/PassthroughSubject.h"
#include "VexloConnDevice/DeviceManager.h"
#include "Workout/InGameDeviceController.h"
#include "Workout/RideDeviceManager.h"
#include "support/FakeBinding.h"

namespace VexloWorkout {
namespace {

using namespace std::chrono_literals;

// The device library's codes.
constexpr int kConnected = 2;
constexpr int kTrainer = 1;
constexpr int kSpeedSensor = 4;
constexpr int kHeartRate = 16;
constexpr int kPowerValue = 1;
constexpr int kSpeedValue = 2;
constexpr int kHeartRateValue = 4;
constexpr int kTargetPowerConfig = 0;

class RideDeviceManagerTest : public testing::Test {
protected:
    // Reports a connected device as the library would, then lets the manager settle. The name and
    // id use the handle in decimal, so 0x11 becomes dev17 and id17.
    void connect(int handle, int category)
    {
        binding->delegate()->deviceCallback(kConnected, handle, "dev" + std::to_string(handle),
                                            "id" + std::to_string(handle), category);
        main.runUntilIdle();
    }
    void value(int type, float reading, int handle)
    {
        binding->delegate()->newValueCallback(type, reading, handle);
        main.runUntilIdle();
    }
    // Collects only what arrives during the subscription itself, which ends with this function. An
    // empty result therefore means that there is no speed to give at that moment, which differs
    // from a speed of 0.
    std::vector<double> speeds(const RideDeviceManager& devices)
    {
        std::vector<double> seen;
        auto subscription = devices.speedPublisher().sink([&](const double& speed) { seen.push_back(speed); });
        return seen;
    }

    Dispatch::VirtualTimeScheduler main;
    std::shared_ptr<VexloConnDevice::testing::FakeBinding> binding =
        std::make_shared<VexloConnDevice::testing::FakeBinding>();
    // The manager's text callback is given an empty function, so its output is dropped.
    std::shared_ptr<VexloConnDevice::DeviceManager> manager =
        VexloConnDevice::DeviceManager::create(binding, main, [](std::string_view) {});
    /// A 70 kg rider: the bike makes it 78 kg.
    RideDeviceManager devices{manager, 70'000.0f};
};

TEST_F(RideDeviceManagerTest, WithoutASpeedSensorTheSpeedIsWorkedOutFromThePowerForRiderAndBike)
{
    connect(0x11, kTrainer);
    EXPECT_EQ(speeds(devices), std::vector<double>{0.0}) << "a trainer without a reading rides at 0 m/s";
    value(kPowerValue, 0.0f, 0x11);
    EXPECT_EQ(speeds(devices), std::vector<double>{0.0});

    value(kPowerValue, 200.0f, 0x11);
    const auto trainer = manager->devices().get()[0x11];
    // These arguments must match what RideDeviceManager uses, since the comparison below is exact.
    // 78 is the 70 kg rider plus 8 kg of bike.
    const auto expected = trainer->calculatedSpeed(78.0f, 0.004f, 1.0f);
    ASSERT_TRUE(expected.has_value());
    // Keeps the test from passing on a calculated speed of 0, which is what the trainer gave
    // before it had any power.
    EXPECT_GT(*expected, 5.0f);
    EXPECT_EQ(speeds(devices), std::vector<double>{*expected});
    EXPECT_TRUE(devices.devices().speedAvailable);
}

TEST_F(RideDeviceManagerTest, ASpeedSensorsReadingWinsAndNoSourceLeavesTheSpeedAsItWas)
{
    EXPECT_TRUE(speeds(devices).empty()) << "no power and no speed source: nothing is sent";
    connect(0x11, kTrainer);
    value(kPowerValue, 200.0f, 0x11);
    // From here on the sensor is the source even though it has no reading yet: the 200 W of the
    // trainer no longer produce a speed.
    connect(0x22, kSpeedSensor);
    EXPECT_TRUE(speeds(devices).empty()) << "a sensor without a reading sends nothing";
    value(kSpeedValue, 9.5f, 0x22);
    EXPECT_EQ(speeds(devices), std::vector<double>{9.5});
}

TEST_F(RideDeviceManagerTest, TheRideSetNamesTheConnectedKindsAndTheStrapsReading)
{
    // With nothing connected the set equals a default one, heart rate included.
    EXPECT_EQ(devices.devices(), RideDeviceSet{});
    connect(0x11, kTrainer);
    connect(0x33, kHeartRate);
    value(kHeartRateValue, 141.0f, 0x33);
    const auto set = devices.devices();
    EXPECT_TRUE(set.powerConnected);
    EXPECT_TRUE(set.heartRateConnected);
    EXPECT_EQ(set.heartRate, std::optional(141.0f));
}

TEST_F(RideDeviceManagerTest, TheTrainerIsSteeredThroughTheManagerAndOnlyATrainerIsOne)
{
    EXPECT_EQ(devices.powerSource(), std::nullopt);
    EXPECT_FALSE(devices.supportsTargetPower());
    connect(0x11, kTrainer);
    EXPECT_EQ(devices.powerSource(), TrainerControl::PowerSource::trainer);
    EXPECT_FALSE(devices.supportsTargetPower());
    // Support is looked up per handle and setting, so a connected trainer alone isn't enough.
    binding->supportedConfigs.insert({0x11, kTargetPowerConfig});
    EXPECT_TRUE(devices.supportsTargetPower());
    EXPECT_TRUE(devices.isControllable());
    // Clears what connecting left behind, so the search below sees only what follows.
    binding->clearMessages();
    devices.setTargetPower(180.0f);
    const auto messages = binding->messages();
    EXPECT_NE(std::ranges::find(messages, "setConfigValue(0, 180.000000)"), messages.end());
}

TEST_F(RideDeviceManagerTest, ADeviceThatGoesReconnectingShowsTheLostBannerThenTheRestoredOne)
{
    connect(0x11, kTrainer);
    // The controller gets its own copy of devices, which still reaches the same manager: the
    // changes made through manager below arrive in the banner.
    auto controller = std::make_shared<InGameDeviceController>(main, std::make_shared<RideDeviceManager>(devices));
    controller->subscribeReconnections(devices.reconnectingPublisher());
    main.runUntilIdle();
    EXPECT_EQ(controller->showMessageOfDeviceConnection.get(), InGameStatusConnection::none) << "the start shows none";

    manager->insertDevices(manager->devices().get()); // every device to reconnecting
    main.runUntilIdle();
    EXPECT_EQ(controller->showMessageOfDeviceConnection.get(), InGameStatusConnection::disconnected);
    // The banner goes away by itself once exactly its duration has passed.
    main.advance(InGameDeviceController::bannerDuration);
    EXPECT_EQ(controller->showMessageOfDeviceConnection.get(), InGameStatusConnection::none);

    connect(0x11, kTrainer);
    EXPECT_EQ(controller->showMessageOfDeviceConnection.get(), InGameStatusConnection::reconnected);
    controller->stop();
    // Sends the devices to reconnecting a second time. Without the stop() before it, this would
    // switch the banner to disconnected.
    manager->insertDevices(manager->devices().get());
    main.runUntilIdle();
    EXPECT_EQ(controller->showMessageOfDeviceConnection.get(), InGameStatusConnection::reconnected)
        << "stopped: no banner follows";
}

} // namespace
} // namespace VexloWorkout
