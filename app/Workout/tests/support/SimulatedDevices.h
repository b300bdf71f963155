#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include <Dispatch/VirtualTimeScheduler.h>
#include <VXCommDeviceFramework/SimulatedBluetooth.h>
#include <VXCommDeviceFramework/VXCommDevice.h>
#include <VXCommDeviceFramework/VXCommDeviceBinding.h>
#include <VexloConnDevice/DeviceManager.h>
#include <VexloConnDevice/LibraryTimeAdapter.h>

namespace VexloWorkout::TestDoubles {

/// The device library on the simulated Bluetooth radio, behind its own binding, with a
/// DeviceManager on the ride's main queue: the trainer and strap a rider pairs, through real
/// GATT bytes. Time is the main queue's: the library follows it (LibraryTimeAdapter), so what the
/// library's threads report at an instant is handled on main at that instant (their work is
/// awaited, bounded in real time only as a safety net).
/// Thread contract: the test thread drives it; library threads only report.
class SimulatedDevices {
public:
    using Ids = VXCommDeviceFramework::SimulatedPeripheralIds;

    explicit SimulatedDevices(Dispatch::VirtualTimeScheduler& main) : m_main(main), m_time(main, kStep)
    {
        VXCommDeviceFramework::VXCommDeviceOptions options;
        m_radios->configure(options);
        m_binding = std::make_shared<VXCommDeviceFramework::VXCommDeviceBinding>(std::move(options));
        m_facade = VXCommDeviceFramework::VXCommDeviceBinding::comms();
        manager = VexloConnDevice::DeviceManager::create(m_binding, m_main, [](std::string_view) {});
        m_time.addSettle([this] { return m_radios->quiesce(); });
        m_time.addSettle([this] { return !m_facade || m_facade->quiesce(); });
        m_time.addSettle([this] { return m_radios->quiesce(); });
    }
    ~SimulatedDevices()
    {
        m_binding->setDelegate(nullptr);
        manager.reset();
        m_radios->shutdown();
        m_facade.reset();
        VXCommDeviceFramework::VXCommDeviceBinding::shutdown();
    }
    SimulatedDevices(const SimulatedDevices&) = delete;
    SimulatedDevices& operator=(const SimulatedDevices&) = delete;

    /// Turns Bluetooth on, finds the trainer and the strap and connects both.
    [[nodiscard]] ::testing::AssertionResult pairTrainerAndStrap()
    {
        manager->setBle(true);
        if (!advanceUntil([&] { return manager->bleCurrentStatus().get() == std::optional(true); },
                          std::chrono::seconds{2})) {
            return ::testing::AssertionFailure() << "Bluetooth was not reported on";
        }
        manager->startScanning();
        if (!advanceUntil([&] { return device(Ids::fitnessMachineName) && device(Ids::heartRateName); },
                          std::chrono::seconds{5})) {
            return ::testing::AssertionFailure() << "the trainer and the strap were not found";
        }
        for (const char* name : {Ids::fitnessMachineName, Ids::heartRateName}) {
            manager->connectDevice(device(name));
            if (!advanceUntil([&] { return isConnected(name); }, std::chrono::seconds{5})) {
                return ::testing::AssertionFailure() << name << " did not connect";
            }
        }
        manager->stopScanning();
        if (!advanceUntil(
                [&] {
                    const auto devices = manager->devices().get();
                    return !manager->isScanning() && devices.powerConnected() && devices.heartRateConnected() &&
                           manager->supportsConfigValueTargetPower(*devices.powerConnected());
                },
                std::chrono::seconds{5})) {
            return ::testing::AssertionFailure() << "the trainer gave no power or takes no target";
        }
        return ::testing::AssertionSuccess();
    }

    [[nodiscard]] std::shared_ptr<VexloConnDevice::Device> device(std::string_view name) const
    {
        for (const auto& device : manager->devices().get()) {
            if (device->name() == name) {
                return device;
            }
        }
        return nullptr;
    }
    [[nodiscard]] bool isConnected(std::string_view name) const
    {
        const auto found = device(name);
        return found && found->connected();
    }
    /// The ERG target the simulated trainer holds, as the radio sees it.
    [[nodiscard]] std::optional<double> trainerTargetPower() const
    {
        return m_radios->targetPower(Ids::fitnessMachine);
    }
    [[nodiscard]] VXCommDeviceFramework::SimulatedBluetooth& radios() { return *m_radios; }

    /// Moves both clocks by `by`, in steps.
    [[nodiscard]] bool advance(std::chrono::milliseconds by)
    {
        const auto end = m_main.now() + by;
        while (m_main.now() < end) {
            if (!step()) {
                return false;
            }
        }
        return true;
    }
    /// Moves time until `done` holds; false when `bound` passes first.
    [[nodiscard]] bool advanceUntil(const std::function<bool()>& done, std::chrono::milliseconds bound)
    {
        const auto end = m_main.now() + bound;
        m_main.runUntilIdle();
        while (!done()) {
            if (m_main.now() >= end || !step()) {
                return false;
            }
        }
        return true;
    }

    static constexpr std::chrono::milliseconds kStep{100};
    std::shared_ptr<VexloConnDevice::DeviceManager> manager;

private:
    bool step()
    {
        if (m_time.stuck()) {
            return false;
        }
        m_main.advance(kStep);
        if (m_time.stuck()) {
            ADD_FAILURE() << "a device library thread did not get through the work due now";
            return false;
        }
        return true;
    }

    Dispatch::VirtualTimeScheduler& m_main;
    VexloConnDevice::LibraryTimeAdapter m_time;
    std::shared_ptr<VXCommDeviceFramework::SimulatedBluetooth> m_radios =
        VXCommDeviceFramework::SimulatedBluetooth::create(m_time.clock(), {.ant = false});
    std::shared_ptr<VXCommDeviceFramework::VXCommDevice> m_facade;
    std::shared_ptr<VXCommDeviceFramework::VXCommDeviceBindingProtocol> m_binding;
};

} // namespace VexloWorkout::TestDoubles
