// The manager over the real device library and its simulated Bluetooth adapter, on virtual time:
// what a rider does from the device screen, with real GATT bytes in between.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/SimulatedStart.h"
#include <Foundation/UserDefaults.h>
#include <Reactive/AnyCancellable.h>
#include <TestSupport/TemporaryFolder.h>
#include <VexloConnDevice/DeviceManager.h>

namespace VexloConnDevice::testing {
namespace {

using namespace std::chrono_literals;
using Ids = VXCommDeviceFramework::SimulatedPeripheralIds;

const std::string kStrap = Ids::heartRateName;
const std::string kPowerMeter = Ids::powerName;
const std::string kSpeedCadence = Ids::speedCadenceName;
const std::string kTrainer = Ids::fitnessMachineName;

using ValuePublisher = Reactive::AnyPublisher<std::optional<float>, Reactive::Never>;

/// The values one of the manager's value publishers delivers, and whether any arrived off the
/// test's (main) thread.
class ValueRecorder {
public:
    explicit ValueRecorder(const ValuePublisher& publisher)
        : m_subscription(publisher.sink([this](const std::optional<float>& value) {
              if (std::this_thread::get_id() != m_mainThread) {
                  m_offMain = true;
              }
              if (value) {
                  m_values.push_back(*value);
              }
          }))
    {}

    [[nodiscard]] bool any() const { return !m_values.empty(); }
    [[nodiscard]] float last() const { return m_values.back(); }
    [[nodiscard]] bool offMain() const { return m_offMain; }
    void clear() { m_values.clear(); }

private:
    std::thread::id m_mainThread = std::this_thread::get_id();
    std::vector<float> m_values;
    bool m_offMain = false;
    Reactive::AnyCancellable m_subscription;
};

class EndToEndSimulatorTest : public ::testing::Test {};

TEST_F(EndToEndSimulatorTest, ScanListsThePeripheralsAndConnectedSensorsPublishTheirValuesOnMain)
{
    SimulatedStart start;
    auto& manager = start.manager();
    ASSERT_TRUE(start.turnBluetoothOn());

    ASSERT_TRUE(start.scanUntilListed({kStrap, kPowerMeter, kSpeedCadence}));
    EXPECT_EQ(manager.scanningCurrentStatus().get(), std::optional(ScanningStatus{.ant = false, .ble = true}));
    for (const auto& device : manager.devices().get()) {
        EXPECT_EQ(device->state().get(), DeviceConnectionState::disconnected) << device->description();
        EXPECT_TRUE(device->discovered().get()) << device->description();
    }

    ValueRecorder heartRate(manager.heartRatePublisher());
    ValueRecorder power(manager.powerPublisher());
    ValueRecorder cadence(manager.cadencePublisher());
    ASSERT_TRUE(start.connect(kStrap));
    ASSERT_TRUE(start.connect(kPowerMeter));
    // Cadence needs two crank events, so the first one reported may be 0.
    ASSERT_TRUE(start.advanceUntil(
        [&] { return heartRate.any() && power.any() && cadence.any() && cadence.last() > 0.0F; }, 5s))
        << start.listing();

    // The simulated strap beats at 140 +-2 bpm, the meter gives 200 +-10 W at 90 +-2 rpm.
    EXPECT_NEAR(heartRate.last(), 140.0F, 3.0F);
    EXPECT_NEAR(power.last(), 200.0F, 11.0F);
    EXPECT_NEAR(cadence.last(), 90.0F, 3.0F);
    EXPECT_FALSE(heartRate.offMain() || power.offMain() || cadence.offMain());

    // Only what was asked for is connected; the listed but untouched sensor stays as it was.
    const auto connected = manager.devices().get().allConnected();
    EXPECT_EQ(connected.size(), 2U) << start.listing();
    EXPECT_EQ(start.device(kSpeedCadence)->state().get(), DeviceConnectionState::disconnected);
    EXPECT_FALSE(manager.managerError().get().has_value());
}

/// A peripheral whose link drops while a companion of another kind keeps streaming.
struct DroppedLink {
    std::string label;
    std::string name;
    std::string identifier;
    std::string companion;
    ValuePublisher (DeviceManager::*publisher)() const;
    float expected;
    float tolerance;
};

void PrintTo(const DroppedLink& row, std::ostream* out)
{
    *out << row.label;
}

class DroppedLinkTest : public EndToEndSimulatorTest, public ::testing::WithParamInterface<DroppedLink> {};

TEST_P(DroppedLinkTest, IsReconnectedWithinTheReconnectionInterval)
{
    const auto& row = GetParam();
    SimulatedStart start;
    auto& manager = start.manager();
    ASSERT_TRUE(start.turnBluetoothOn());
    ASSERT_TRUE(start.scanUntilListed({row.name, row.companion}));
    ASSERT_TRUE(start.connect(row.name));
    ASSERT_TRUE(start.connect(row.companion));
    // No scan runs, so the peripheral can come back only through the manager's periodic
    // reconnection.
    manager.stopScanning();
    ASSERT_TRUE(start.advanceUntil([&] { return !manager.isScanning(); }, 2s));

    ASSERT_TRUE(start.radios().dropLink(row.identifier));
    ASSERT_TRUE(start.advanceUntil(
        [&] { return start.device(row.name)->state().get() == DeviceConnectionState::reconnecting; }, 2s))
        << start.listing();
    EXPECT_TRUE(start.device(row.name)->failedConnection().get());
    EXPECT_FALSE(manager.managerError().get().has_value()) << "a lost link is no connection failure";

    ValueRecorder value((manager.*row.publisher)());
    value.clear();
    // The retry comes within one 10 s window; the link and the first values take a moment more
    // (a trainer announces its power as 0 before its first measurement).
    ASSERT_TRUE(start.advanceUntil(
        [&] {
            return start.isConnected(row.name) && value.any() && std::abs(value.last() - row.expected) <= row.tolerance;
        },
        12s))
        << start.listing();
    EXPECT_NEAR(value.last(), row.expected, row.tolerance);
    EXPECT_FALSE(start.device(row.name)->failedConnection().get());
    EXPECT_TRUE(start.isConnected(row.companion)) << "the other sensor is not touched";
    EXPECT_TRUE(start.radios().isConnected(row.identifier));
}

INSTANTIATE_TEST_SUITE_P(Peripherals, DroppedLinkTest,
                         ::testing::Values(DroppedLink{"Strap", kStrap, Ids::heartRate, kPowerMeter,
                                                       &DeviceManager::heartRatePublisher, 140.0F, 3.0F},
                                           DroppedLink{"PowerMeter", kPowerMeter, Ids::power, kStrap,
                                                       &DeviceManager::powerPublisher, 200.0F, 11.0F},
                                           // The trainer rides freely at 200 W until it gets a target.
                                           DroppedLink{"Trainer", kTrainer, Ids::fitnessMachine, kStrap,
                                                       &DeviceManager::powerPublisher, 200.0F, 15.0F}),
                         [](const ::testing::TestParamInfo<DroppedLink>& info) { return info.param.label; });

TEST_F(EndToEndSimulatorTest, ErgTargetReachesTheTrainerAndItsPowerFollows)
{
    SimulatedStart start;
    auto& manager = start.manager();
    ASSERT_TRUE(start.turnBluetoothOn());
    ASSERT_TRUE(start.scanUntilListed({kTrainer, kStrap}));
    ASSERT_TRUE(start.connect(kTrainer));
    ASSERT_TRUE(start.connect(kStrap));
    ASSERT_TRUE(start.advanceUntil([&] { return manager.supportsConfigValueTargetPower(*start.device(kTrainer)); }, 5s))
        << "the trainer's features say it takes a target power";

    ValueRecorder power(manager.powerPublisher());
    ValueRecorder heartRate(manager.heartRatePublisher());
    manager.setConfigValueTargetPower(150.0F);
    ASSERT_TRUE(start.advanceUntil(
        [&] {
            return start.radios().targetPower(Ids::fitnessMachine) == 150.0 && power.any() &&
                   std::abs(power.last() - 150.0F) < 5.0F;
        },
        10s))
        << start.listing();
    EXPECT_FALSE(power.offMain());
    EXPECT_TRUE(heartRate.any()) << "the strap keeps publishing beside the trainer";
}

TEST_F(EndToEndSimulatorTest, BluetoothOffIsNotAvailableUntilItReturnsAndTheReconnectionNeedsNoNewScan)
{
    SimulatedStart start;
    auto& manager = start.manager();
    ASSERT_TRUE(start.turnBluetoothOn());
    ASSERT_TRUE(start.scanUntilListed({kStrap}));
    ASSERT_TRUE(start.connect(kStrap));
    manager.stopScanning();

    std::vector<DeviceManagerError::Code> errors;
    auto collect = manager.managerError().publisher().sink([&](const std::optional<DeviceManagerError>& error) {
        if (error) {
            errors.push_back(error->code());
        }
    });
    errors.clear();
    start.radios().setPoweredOn(false);
    ASSERT_TRUE(start.advanceUntil([&] { return manager.bleCurrentStatus().get() == std::optional(false); }, 2s));
    ASSERT_TRUE(start.advanceUntil(
        [&] { return start.device(kStrap)->state().get() == DeviceConnectionState::reconnecting; }, 2s))
        << start.listing();

    // Bluetooth off is "not available", never "not allowed": the rider has to turn it on. The
    // library reports neither the lost link nor the attempts made while it is off as failed
    // connections, so that alert stays.
    manager.startScanning();
    ASSERT_TRUE(
        start.advanceUntil([&] { return std::ranges::count(errors, DeviceManagerError::BLE_NOT_AVAILABLE) > 0; }, 2s))
        << start.transcript();
    manager.stopScanning();
    ASSERT_FALSE(start.advanceUntil([] { return false; }, 25s)) << "two reconnection windows pass";
    EXPECT_EQ(std::ranges::count(errors, DeviceManagerError::BLE_NOT_ALLOWED), 0);
    EXPECT_EQ(std::ranges::count(errors, DeviceManagerError::DEVICE_EVENT_CONNECTION_FAILED), 0) << start.transcript();
    EXPECT_EQ(manager.managerError().get(), std::optional<DeviceManagerError>(DeviceManagerError::BLE_NOT_AVAILABLE));
    EXPECT_EQ(start.device(kStrap)->state().get(), DeviceConnectionState::reconnecting);

    // Back on, the waiting reconnection reaches the strap with no new scan.
    start.radios().setPoweredOn(true);
    ASSERT_TRUE(start.advanceUntil([&] { return manager.bleCurrentStatus().get() == std::optional(true); }, 2s));
    ASSERT_TRUE(start.advanceUntil([&] { return start.isConnected(kStrap); }, 12s)) << start.listing();
    EXPECT_TRUE(start.radios().isConnected(Ids::heartRate));
    EXPECT_FALSE(manager.isScanning());
}

TEST_F(EndToEndSimulatorTest, PreferencesSavedOnOneStartAreRestoredOnTheNext)
{
    TestSupport::TemporaryFolder folder("vexlo-conn-e2e");
    std::map<std::string, std::string> savedIds; // name -> uuid
    {
        SimulatedStart first;
        ASSERT_TRUE(first.turnBluetoothOn());
        ASSERT_TRUE(first.scanUntilListed({kStrap, kPowerMeter, kSpeedCadence}));
        ASSERT_TRUE(first.connect(kStrap));
        ASSERT_TRUE(first.connect(kPowerMeter));
        first.manager().stopScanning();
        for (const auto& name : {kStrap, kPowerMeter}) {
            savedIds[name] = first.device(name)->uuid();
        }
        // What the program does when the device screen closes.
        auto defaults = Foundation::UserDefaults::open(Foundation::UserDefaults::standardSuiteName, folder.path());
        ASSERT_TRUE(defaults.has_value());
        ASSERT_TRUE((*defaults)->set(DeviceManager::preferencesKey, first.manager().saveUserPreferences()).has_value());
    }

    SimulatedStart next;
    auto& manager = next.manager();
    auto defaults = Foundation::UserDefaults::open(Foundation::UserDefaults::standardSuiteName, folder.path());
    ASSERT_TRUE(defaults.has_value());
    const auto preferences = (*defaults)->string(DeviceManager::preferencesKey);
    ASSERT_TRUE(preferences.has_value());

    // Recorded from the first publication on, so a state that passes quickly is still seen.
    std::map<std::string, std::vector<DeviceConnectionState>> states;
    auto watch = manager.devices().publisher().sink([&](const DeviceSet& devices) {
        for (const auto& device : devices) {
            auto& seen = states[device->name()];
            if (seen.empty() || seen.back() != device->state().get()) {
                seen.push_back(device->state().get());
            }
        }
    });
    ValueRecorder heartRate(manager.heartRatePublisher());
    ValueRecorder power(manager.powerPublisher());

    // At start-up the program hands the text back once Bluetooth has reported that it is on.
    ASSERT_TRUE(next.turnBluetoothOn());
    manager.recoverUserPreferences(*preferences);
    EXPECT_TRUE(manager.recoverMode());
    ASSERT_TRUE(next.advanceUntil(
        [&] { return next.isConnected(kStrap) && next.isConnected(kPowerMeter) && heartRate.any() && power.any(); },
        12s))
        << next.listing();

    for (const auto& name : {kStrap, kPowerMeter}) {
        EXPECT_EQ(next.device(name)->uuid(), savedIds[name]) << name;
        ASSERT_FALSE(states[name].empty());
        EXPECT_EQ(states[name].front(), DeviceConnectionState::reconnecting) << name << " is listed as loaded first";
    }
    EXPECT_EQ(manager.devices().get().allConnected().size(), 2U) << next.listing();
    EXPECT_FALSE(next.device(kSpeedCadence) && next.device(kSpeedCadence)->connected())
        << "a sensor that was not connected is not brought back";
}

} // namespace
} // namespace VexloConnDevice::testing
