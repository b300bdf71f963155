#pragma once

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <Dispatch/VirtualTimeScheduler.h>
#include <VXCommDeviceFramework/CommsTypes.h>
#include <VXCommDeviceFramework/SimulatedBluetooth.h>
#include <VXCommDeviceFramework/VXCommDevice.h>
#include <VXCommDeviceFramework/VXCommDeviceBinding.h>
#include <VexloConnDevice/DeviceManager.h>
#include <VexloConnDevice/LibraryTimeAdapter.h>

namespace VexloConnDevice::testing {

/// One start of the program over the simulated Bluetooth radio: the standard peripherals in
/// range, the device library on a virtual clock behind a binding, and a DeviceManager on a
/// virtual main queue.
///
/// Time moves only with the main queue's clock (advanceUntil() or `main().advance`): the library
/// follows it through a LibraryTimeAdapter, so a report made at a library time is handled on main
/// at that time. Waiting on the library threads is bounded in real time only as a safety net;
/// every wait ends on the awaited work.
/// Thread contract: one test thread drives it; library threads only report.
class SimulatedStart {
public:
    static constexpr auto kStep = std::chrono::milliseconds{50};

    /// Builds the process's facade through the library's own binding, as the program does; the
    /// start shuts it down when it ends, so the next start builds a new one. The radios: Bluetooth
    /// LE only unless `radios` asks for the ANT radio too.
    explicit SimulatedStart(VXCommDeviceFramework::SimulatedBluetooth::Options radios = {.ant = false})
        : m_radios(VXCommDeviceFramework::SimulatedBluetooth::create(m_time.clock(), radios))
    {
        VXCommDeviceFramework::VXCommDeviceOptions options;
        m_radios->configure(options);
        m_binding = std::make_shared<VXCommDeviceFramework::VXCommDeviceBinding>(std::move(options));
        m_facade = VXCommDeviceFramework::VXCommDeviceBinding::comms();
        m_manager = DeviceManager::create(m_binding, m_main, [this](std::string_view line) { record(line); });
        m_manager->setLogListener(std::make_shared<Transcript>(*this));
        // A report can hop from the radio's thread to the library's timer thread and back
        // within one instant.
        m_time.addSettle([this] { return m_radios->quiesce(); });
        m_time.addSettle([this] { return !m_facade || m_facade->quiesce(); });
        m_time.addSettle([this] { return m_radios->quiesce(); });
    }

    ~SimulatedStart()
    {
        // The facade keeps its delegate, the manager, alive; the program's end lets it go.
        m_binding->setDelegate(nullptr);
        m_manager.reset();
        // As the program ends: the radio stops reporting, then the library's threads are joined
        // before the process's static objects go.
        m_radios->shutdown();
        m_facade.reset();
        VXCommDeviceFramework::VXCommDeviceBinding::shutdown();
    }

    SimulatedStart(const SimulatedStart&) = delete;
    SimulatedStart& operator=(const SimulatedStart&) = delete;

    [[nodiscard]] DeviceManager& manager() { return *m_manager; }
    [[nodiscard]] Dispatch::VirtualTimeScheduler& main() { return m_main; }
    [[nodiscard]] VXCommDeviceFramework::SimulatedBluetooth& radios() { return *m_radios; }

    /// Moves time until `done` holds (checked on the test thread after each step); false when
    /// `bound` of virtual time passes first.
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

    /// The listed device with that name, if any.
    [[nodiscard]] std::shared_ptr<Device> device(std::string_view name) const
    {
        for (const auto& device : m_manager->devices().get()) {
            if (device->name() == name) {
                return device;
            }
        }
        return nullptr;
    }

    [[nodiscard]] bool isConnected(std::string_view name) const
    {
        const auto found = device(name);
        return found && found->state().get() == DeviceConnectionState::connected;
    }

    /// Turns Bluetooth LE on through the manager and waits for the library to report it on.
    [[nodiscard]] ::testing::AssertionResult turnBluetoothOn()
    {
        m_manager->setBle(true);
        if (!advanceUntil([this] { return m_manager->bleCurrentStatus().get() == std::optional<bool>(true); },
                          std::chrono::seconds{2})) {
            return ::testing::AssertionFailure() << "Bluetooth LE was not reported on\n" << transcript();
        }
        return ::testing::AssertionSuccess();
    }

    /// Starts a scan and waits until every named peripheral is listed.
    [[nodiscard]] ::testing::AssertionResult scanUntilListed(const std::vector<std::string>& names)
    {
        m_manager->startScanning();
        const bool listed = advanceUntil(
            [&] {
                return std::ranges::all_of(names, [this](const std::string& name) { return device(name) != nullptr; });
            },
            std::chrono::seconds{5});
        if (!listed) {
            return ::testing::AssertionFailure() << "not every peripheral was listed: " << listing() << '\n'
                                                 << transcript();
        }
        return ::testing::AssertionSuccess();
    }

    /// Asks the manager to connect the listed device and waits until it is connected.
    [[nodiscard]] ::testing::AssertionResult connect(const std::string& name)
    {
        const auto found = device(name);
        if (!found) {
            return ::testing::AssertionFailure() << name << " is not listed: " << listing();
        }
        m_manager->connectDevice(found);
        if (!advanceUntil([&] { return isConnected(name); }, std::chrono::seconds{5})) {
            return ::testing::AssertionFailure() << name << " did not connect: " << listing() << '\n' << transcript();
        }
        return ::testing::AssertionSuccess();
    }

    /// The listed devices and their states, for failure messages.
    [[nodiscard]] std::string listing() const
    {
        std::string text;
        for (const auto& device : m_manager->devices().get()) {
            text += "[" + device->description() + "] ";
        }
        return text;
    }

    /// The manager's diagnostic lines and the library's log lines, latest last.
    [[nodiscard]] std::string transcript(std::size_t lines = 40) const
    {
        std::string text;
        const auto first = m_transcript.size() > lines ? m_transcript.size() - lines : 0;
        for (auto i = first; i < m_transcript.size(); ++i) {
            text += m_transcript[i] + '\n';
        }
        return text;
    }

private:
    class Transcript final : public LogListener {
    public:
        explicit Transcript(SimulatedStart& start) : m_start(start) {}
        void onLogReceived(LogLevel, const std::string& text) override { m_start.record(text); }

    private:
        SimulatedStart& m_start;
    };

    void record(std::string_view line)
    {
        if (std::getenv("VEXLO_E2E_TRACE") != nullptr) {
            std::cout << line << '\n';
        }
        m_transcript.emplace_back(line);
    }

    /// False (and a failure) when a library thread is stuck.
    bool step()
    {
        if (m_time.stuck()) {
            return false;
        }
        m_main.advance(kStep);
        if (m_time.stuck()) {
            ADD_FAILURE() << "a library thread did not get through the work due now";
            return false;
        }
        return true;
    }

    /// First, so it is gone last: a report already under way may still post to it.
    Dispatch::VirtualTimeScheduler m_main;
    LibraryTimeAdapter m_time{m_main, kStep};
    std::shared_ptr<VXCommDeviceFramework::SimulatedBluetooth> m_radios;
    std::shared_ptr<VXCommDeviceFramework::VXCommDevice> m_facade;
    std::shared_ptr<VXCommDeviceFramework::VXCommDeviceBindingProtocol> m_binding;
    std::shared_ptr<DeviceManager> m_manager;
    std::vector<std::string> m_transcript;
};

} // namespace VexloConnDevice::testing
