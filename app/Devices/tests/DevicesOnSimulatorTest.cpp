// The device view model and the readiness light over the real device library and its simulated
// Bluetooth radio, on virtual time: what a rider does on the devices screen.

#include <chrono>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Devices/DeviceManagerViewModel.h"
#include "Devices/SemaphoreService.h"
#include "Foundation/UserDefaults.h"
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
    DevicesOnSimulatorTest()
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
        context->performAndWait([] {});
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

    std::size_t storedCount()
    {
        return context->performAndWait([this] {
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
    EXPECT_EQ(semaphore->semaphoreState.get(), States::scanning);

    // Two row taps.
    viewModel->connectOrDisconnect(listed(viewModel->otherDevices.get(), Ids::fitnessMachineName));
    viewModel->connectOrDisconnect(listed(viewModel->otherDevices.get(), Ids::heartRateName));
    ASSERT_TRUE(start.advanceUntil(
        [&] { return connectedInMyDevices(Ids::fitnessMachineName) && connectedInMyDevices(Ids::heartRateName); }, 8s))
        << start.listing() << start.transcript();
    EXPECT_EQ(storedCount(), 2U) << "both remembered";
    EXPECT_EQ(semaphore->semaphoreState.get(), States::success);

    // The trainer's link drops: the light warns, the manager brings it back.
    ASSERT_TRUE(start.radios().dropLink(Ids::fitnessMachine));
    ASSERT_TRUE(start.advanceUntil([&] { return semaphore->semaphoreState.get() == States::warning; }, 2s))
        << start.listing();
    ASSERT_TRUE(start.advanceUntil(
        [&] {
            return connectedInMyDevices(Ids::fitnessMachineName) && semaphore->semaphoreState.get() == States::success;
        },
        15s))
        << start.listing();
    EXPECT_EQ(storedCount(), 2U) << "a reconnection stores nothing new";

    // Bluetooth switched off is off, not refused.
    start.radios().setPoweredOn(false);
    ASSERT_TRUE(start.advanceUntil([&] { return !viewModel->isBLTActive.get(); }, 3s)) << start.transcript();
    EXPECT_TRUE(viewModel->isAuthorized.get());
    EXPECT_EQ(semaphore->semaphoreState.get(), States::notBluetooth);

    viewModel->onDisappear();
    EXPECT_FALSE(defaults->string(VexloConnDevice::DeviceManager::preferencesKey).value_or("").empty());
}

} // namespace
} // namespace VexloDevices::testing
