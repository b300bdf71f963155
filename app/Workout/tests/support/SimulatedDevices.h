#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include <Dispatch/VirtualTimeScheduler.h>
#include <VXCommDeviceFramework/VXCommDevice.h>
#include <VXCommDeviceFramework/VXCommDeviceBinding.h>
#include <VXCommDeviceFramework/VirtualClock.h>
#include <VexloConnDevice/DeviceManager.h>

// The device library's simulated radio and its FTMS trainer, from the library's sources.
#include "FitnessMachineTrainer.h"
#include "IANTAdapter.h"
#include "IOsWrapper.h"
#include "SimulatedBTLEAdapter.h"
#include "SimulatedCentral.h"
#include "SimulatedPeripherals.h"
#include "TimerManager.h"

namespace VexloWorkout::TestDoubles {

/// The device library on the simulated Bluetooth radio, behind its own binding, with a
/// DeviceManager on the ride's main queue: the trainer and strap a rider pairs, through real
/// GATT bytes. Time moves only in `advance`: the library's clock and the main queue's step
/// together, and what the library's threads report at an instant is handled on main at that
/// instant (their work is awaited, bounded in real time only as a safety net).
/// Thread contract: the test thread drives it; library threads only report.
class SimulatedDevices {
public:
    using Ids = VXCommDeviceFramework::SimulatedPeripheralIds;

    explicit SimulatedDevices(Dispatch::VirtualTimeScheduler& main) : m_main(main)
    {
        for (auto& peripheral : VXCommDeviceFramework::makeStandardPeripherals()) {
            m_central->addPeripheral(std::move(peripheral));
        }
        VXCommDeviceFramework::VXCommDeviceOptions options;
        options.clock = m_clock;
        options.makeOsWrapper = [central = m_central] { return std::make_unique<Radio>(central); };
        m_binding = std::make_shared<VXCommDeviceFramework::VXCommDeviceBinding>(std::move(options));
        m_facade = VXCommDeviceFramework::VXCommDeviceBinding::comms();
        manager = VexloConnDevice::DeviceManager::create(m_binding, m_main, [](std::string_view) {});
    }
    ~SimulatedDevices()
    {
        m_binding->setDelegate(nullptr);
        manager.reset();
        m_central->queue().shutdown();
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
    /// The simulated trainer, as the radio holds it.
    [[nodiscard]] std::shared_ptr<VXCommDeviceFramework::FitnessMachineTrainer> trainer() const
    {
        return std::dynamic_pointer_cast<VXCommDeviceFramework::FitnessMachineTrainer>(
            m_central->peripheral(Ids::fitnessMachine));
    }
    [[nodiscard]] VXCommDeviceFramework::SimulatedCentral& central() { return *m_central; }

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
    /// Every adapter the library asks for is a view of the one simulated central.
    class Radio final : public VXCommDeviceFramework::IOsWrapper {
    public:
        explicit Radio(std::shared_ptr<VXCommDeviceFramework::SimulatedCentral> central) : m_central(std::move(central))
        {}
        std::unique_ptr<VXCommDeviceFramework::IBTLEAdapter> getBTLEAdapter() override
        {
            return std::make_unique<VXCommDeviceFramework::SimulatedBTLEAdapter>(m_central);
        }
        std::unique_ptr<VXCommDeviceFramework::IANTAdapter> getANTAdapter() override { return nullptr; }

    private:
        std::shared_ptr<VXCommDeviceFramework::SimulatedCentral> m_central;
    };

    /// Runs the radio's work due now; false when its thread is stuck.
    static bool settle(VXCommDeviceFramework::TimerManager& timers)
    {
        std::promise<void> ran;
        auto done = ran.get_future();
        timers.addTimer(timers.clock().now(), [&ran] { ran.set_value(); });
        return done.wait_for(std::chrono::seconds{20}) == std::future_status::ready;
    }
    bool step()
    {
        m_clock->advance(kStep);
        if (!settle(m_central->queue()) || !m_facade->quiesce() || !settle(m_central->queue())) {
            ADD_FAILURE() << "a device library thread did not get through the work due now";
            return false;
        }
        m_main.advance(kStep);
        return true;
    }

    Dispatch::VirtualTimeScheduler& m_main;
    std::shared_ptr<VXCommDeviceFramework::VirtualClock> m_clock =
        std::make_shared<VXCommDeviceFramework::VirtualClock>();
    std::shared_ptr<VXCommDeviceFramework::SimulatedCentral> m_central =
        VXCommDeviceFramework::SimulatedCentral::create(m_clock);
    std::shared_ptr<VXCommDeviceFramework::VXCommDevice> m_facade;
    std::shared_ptr<VXCommDeviceFramework::VXCommDeviceBindingProtocol> m_binding;
};

} // namespace VexloWorkout::TestDoubles
