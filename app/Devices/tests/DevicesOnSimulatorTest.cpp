// The device view model and the readiness light over the real device library and its simulated
// Bluetooth and ANT radios, on virtual time: what a rider does on the devices screen.

#include <chrono>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Devices/DeviceManagerViewModel.h"
#include "Devices/SemaphoreService.h"
#include "Foundation/UserDefaults.h"
#include "TestSupport/WaitOnQueue.h"
#include "VexloContainer/KnownSensor.h"
#include "VexloContainer/ObjectContext.h"
#include "support/SimulatedStart.h"
#include "support/StoreFixture.h"

namespace VexloDevices::testing {
namespace {

using namespace std::chrono_literals;
using Ids = VXCommDeviceFramework::SimulatedPeripheralIds;
using States = SemaphoreService::States;
using VexloConnDevice::DeviceConnectionState;

class DevicesOnSimulatorTest : public ::testing::Test {
protected:
    DevicesOnSimulatorTest() : DevicesOnSimulatorTest(VXCommDeviceFramework::SimulatedBluetooth::Options{.ant = false})
    {}
    explicit DevicesOnSimulatorTest(VXCommDeviceFramework::SimulatedBluetooth::Options radios) : start(radios)
    {
        context = store.container->newBackgroundContext();
        viewModel = DeviceManagerViewModel::create({.deviceManager = start.manager().shared_from_this(),
                                                    .analyticsService = nullptr,
                                                    .context = context,
                                                    .main = &start.main(),
                                                    .defaults = defaults});
        semaphore = SemaphoreService::create(viewModel);
    }
    ~DevicesOnSimulatorTest() override
    {
        semaphore->stop();
        viewModel.reset();
        TestSupport::waitOnQueue(*context, [] {});
    }

    /// The device of that name in one of the screen's sets.
    std::shared_ptr<VexloConnDevice::Device> listed(const VexloConnDevice::DeviceSet& set, const std::string& name)
    {
        for (const auto& device : set) {
            if (device->name() == name) {
                return device;
            }
        }
        return nullptr;
    }

    bool connectedInMyDevices(const std::string& name)
    {
        const auto device = listed(viewModel->myDevices.get(), name);
        return device && device->connected();
    }

    /// The readiness light once the store has answered what it was asked.
    States light()
    {
        do {
            TestSupport::waitOnQueue(*context, [] {});
        } while (start.main().runUntilIdle() > 0);
        return semaphore->semaphoreState.get();
    }

    std::size_t storedCount()
    {
        return TestSupport::waitOnQueue(*context, [this] {
            const auto records = context->fetch(VexloContainer::KnownSensor::fetchRequest());
            return records ? records->size() : std::size_t{0};
        });
    }

    VexloContainer::testing::StoreFixture store;
    VexloConnDevice::testing::SimulatedStart start;
    std::shared_ptr<VexloContainer::ObjectContext> context;
    std::shared_ptr<Foundation::UserDefaults> defaults = Foundation::UserDefaults::makeInMemory();
    std::shared_ptr<DeviceManagerViewModel> viewModel;
    std::shared_ptr<SemaphoreService> semaphore;
};

TEST_F(DevicesOnSimulatorTest, ScanConnectDropReconnectAndBluetoothOff)
{
    ASSERT_TRUE(start.turnBluetoothOn());
    viewModel->onAppear();
    ASSERT_TRUE(start.advanceUntil(
        [&] {
            return listed(viewModel->otherDevices.get(), Ids::fitnessMachineName) &&
                   listed(viewModel->otherDevices.get(), Ids::heartRateName);
        },
        5s))
        << start.listing();
    EXPECT_TRUE(viewModel->isScanning.get());
    EXPECT_EQ(light(), States::scanning);

    // Two row taps.
    viewModel->connectOrDisconnect(listed(viewModel->otherDevices.get(), Ids::fitnessMachineName));
    viewModel->connectOrDisconnect(listed(viewModel->otherDevices.get(), Ids::heartRateName));
    ASSERT_TRUE(start.advanceUntil(
        [&] { return connectedInMyDevices(Ids::fitnessMachineName) && connectedInMyDevices(Ids::heartRateName); }, 8s))
        << start.listing() << start.transcript();
    EXPECT_EQ(storedCount(), 2U) << "both remembered";
    EXPECT_EQ(light(), States::success);

    // The trainer's link drops: the light warns, the manager brings it back.
    ASSERT_TRUE(start.radios().dropLink(Ids::fitnessMachine));
    ASSERT_TRUE(start.advanceUntil([&] { return light() == States::warning; }, 2s)) << start.listing();
    ASSERT_TRUE(start.advanceUntil(
        [&] { return connectedInMyDevices(Ids::fitnessMachineName) && light() == States::success; }, 15s))
        << start.listing();
    EXPECT_EQ(storedCount(), 2U) << "a reconnection stores nothing new";

    // Bluetooth switched off is off, not refused.
    start.radios().setPoweredOn(false);
    ASSERT_TRUE(start.advanceUntil([&] { return !viewModel->isBLTActive.get(); }, 3s)) << start.transcript();
    EXPECT_TRUE(viewModel->isAuthorized.get());
    EXPECT_EQ(light(), States::notBluetooth);

    viewModel->onDisappear();
    EXPECT_FALSE(defaults->string(VexloConnDevice::DeviceManager::preferencesKey).value_or("").empty());
}

TEST_F(DevicesOnSimulatorTest, AForgottenDeviceThatWasReconnectingStaysForgotten)
{
    ASSERT_TRUE(start.turnBluetoothOn());
    viewModel->onAppear();
    ASSERT_TRUE(
        start.advanceUntil([&] { return listed(viewModel->otherDevices.get(), Ids::heartRateName) != nullptr; }, 5s));
    viewModel->connectOrDisconnect(listed(viewModel->otherDevices.get(), Ids::heartRateName));
    ASSERT_TRUE(start.advanceUntil([&] { return connectedInMyDevices(Ids::heartRateName) && storedCount() == 1U; }, 8s))
        << start.listing();

    // The strap's link drops and it does not answer yet: the manager keeps it reconnecting.
    start.radios().setConnectBehaviour(Ids::heartRate,
                                       VXCommDeviceFramework::SimulatedBluetooth::ConnectBehaviour::ignore);
    ASSERT_TRUE(start.radios().dropLink(Ids::heartRate));
    ASSERT_TRUE(
        start.advanceUntil([&] { return listed(viewModel->devicesToForget.get(), Ids::heartRateName) != nullptr; }, 3s))
        << start.listing();
    viewModel->forget(VexloConnDevice::DeviceSet{listed(viewModel->devicesToForget.get(), Ids::heartRateName)});

    // It answers again: the forgotten strap is neither connected nor remembered.
    start.radios().setConnectBehaviour(Ids::heartRate,
                                       VXCommDeviceFramework::SimulatedBluetooth::ConnectBehaviour::accept);
    (void)start.advanceUntil([] { return false; }, 10s);
    EXPECT_EQ(storedCount(), 0U);
    EXPECT_FALSE(connectedInMyDevices(Ids::heartRateName)) << start.listing();
    EXPECT_FALSE(start.radios().isConnected(Ids::heartRate));
    viewModel->onDisappear();
}

TEST_F(DevicesOnSimulatorTest, ATrainerThatDropsASecondAfterEachConnectionStaysListedOnceAndComesBack)
{
    ASSERT_TRUE(start.turnBluetoothOn());
    viewModel->onAppear();
    ASSERT_TRUE(start.advanceUntil(
        [&] { return listed(viewModel->otherDevices.get(), Ids::fitnessMachineName) != nullptr; }, 5s));
    viewModel->connectOrDisconnect(listed(viewModel->otherDevices.get(), Ids::fitnessMachineName));
    const auto listings = [&] {
        const bool mine = listed(viewModel->myDevices.get(), Ids::fitnessMachineName) != nullptr;
        const bool other = listed(viewModel->otherDevices.get(), Ids::fitnessMachineName) != nullptr;
        return static_cast<int>(mine) + static_cast<int>(other);
    };

    // Ten times over: back, up for a second, dropped. The trainer is listed once throughout.
    for (int cycle = 0; cycle < 10; ++cycle) {
        ASSERT_TRUE(start.advanceUntil(
            [&] {
                EXPECT_EQ(listings(), 1) << start.listing();
                return start.radios().isConnected(Ids::fitnessMachine);
            },
            15s))
            << "cycle " << cycle << ": " << start.listing();
        (void)start.advanceUntil([] { return false; }, 1s);
        ASSERT_TRUE(start.radios().dropLink(Ids::fitnessMachine)) << "cycle " << cycle;
    }
    ASSERT_TRUE(start.advanceUntil(
        [&] { return connectedInMyDevices(Ids::fitnessMachineName) && light() == States::success; }, 15s))
        << start.listing();
    EXPECT_EQ(storedCount(), 1U) << "remembered once";
    EXPECT_EQ(viewModel->devices.get().size(),
              viewModel->myDevices.get().size() + viewModel->otherDevices.get().size());
    viewModel->onDisappear();
}

/// With the ANT radio beside Bluetooth LE: the standard ANT+ devices (strap, power meter,
/// speed/cadence sensor and an FE-C trainer) are found by the same scan.
class DevicesOnAntTest : public DevicesOnSimulatorTest {
protected:
    DevicesOnAntTest() : DevicesOnSimulatorTest(VXCommDeviceFramework::SimulatedBluetooth::Options{.ant = true})
    {
        // The manager itself turns on Bluetooth LE only; an ANT-capable start adds the radio.
        VXCommDeviceFramework::VXCommDeviceBinding::comms()->addProtocol(VXCommDeviceFramework::PROTOCOL_ANT);
    }

    /// The names listed, for failure messages.
    static std::string names(const VexloConnDevice::DeviceSet& set)
    {
        std::string text;
        for (const auto& device : set) {
            text += "[" + device->name() + "] ";
        }
        return text;
    }
};

TEST_F(DevicesOnAntTest, AntTrainerAndStrapConnectLightTheReadinessAndAreForgotten)
{
    const std::string trainer = "ANT+ trainer";
    const std::string strap = "ANT+ heart rate sensor";
    ASSERT_TRUE(start.turnBluetoothOn());
    viewModel->onAppear();
    ASSERT_TRUE(start.advanceUntil(
        [&] {
            const auto& others = viewModel->otherDevices.get();
            return listed(others, trainer) && listed(others, strap) && listed(others, "ANT+ power sensor") &&
                   listed(others, "ANT+ speed & cadence sensor") && listed(others, Ids::fitnessMachineName);
        },
        5s))
        << "one scan lists the ANT+ devices beside the Bluetooth ones: " << names(viewModel->otherDevices.get());
    EXPECT_EQ(light(), States::scanning);

    // The trainer from its row: connected, remembered, the light green.
    viewModel->connectOrDisconnect(listed(viewModel->otherDevices.get(), trainer));
    ASSERT_TRUE(start.advanceUntil([&] { return connectedInMyDevices(trainer); }, 8s)) << start.listing();
    ASSERT_TRUE(start.advanceUntil([&] { return storedCount() == 1U; }, 2s));
    EXPECT_EQ(light(), States::success);
    EXPECT_FALSE(listed(viewModel->otherDevices.get(), trainer)) << "a connected device leaves the other list";

    // The strap too; then it is switched off from its row: remembered but not connected, the
    // light warns.
    viewModel->connectOrDisconnect(listed(viewModel->otherDevices.get(), strap));
    ASSERT_TRUE(start.advanceUntil([&] { return connectedInMyDevices(strap) && storedCount() == 2U; }, 8s))
        << start.listing();
    EXPECT_EQ(light(), States::success);
    viewModel->connectOrDisconnect(listed(viewModel->myDevices.get(), strap));
    ASSERT_TRUE(start.advanceUntil([&] { return light() == States::warning; }, 5s)) << start.listing();
    EXPECT_TRUE(connectedInMyDevices(trainer));

    // Forgotten strap: the trainer alone is what is expected, green again.
    ASSERT_TRUE(start.advanceUntil([&] { return listed(viewModel->devicesToForget.get(), strap) != nullptr; }, 2s));
    viewModel->forget(VexloConnDevice::DeviceSet{listed(viewModel->devicesToForget.get(), strap)});
    ASSERT_TRUE(start.advanceUntil([&] { return storedCount() == 1U; }, 2s));
    ASSERT_TRUE(start.advanceUntil([&] { return light() == States::success; }, 5s)) << start.listing();

    // The trainer switched off from its row: nothing connected, the light says so; forgotten,
    // nothing is remembered and the light is back to scanning.
    viewModel->connectOrDisconnect(listed(viewModel->myDevices.get(), trainer));
    ASSERT_TRUE(start.advanceUntil([&] { return light() == States::empty; }, 5s)) << start.listing();
    ASSERT_TRUE(start.advanceUntil([&] { return listed(viewModel->devicesToForget.get(), trainer) != nullptr; }, 2s));
    viewModel->forget(VexloConnDevice::DeviceSet{listed(viewModel->devicesToForget.get(), trainer)});
    ASSERT_TRUE(start.advanceUntil([&] { return storedCount() == 0U; }, 2s));
    ASSERT_TRUE(start.advanceUntil([&] { return light() == States::scanning; }, 5s)) << start.listing();
    EXPECT_TRUE(viewModel->myDevices.get().allConnected().empty());
    viewModel->onDisappear();
}

} // namespace
} // namespace VexloDevices::testing
