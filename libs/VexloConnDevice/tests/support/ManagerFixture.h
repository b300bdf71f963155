#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/FakeBinding.h"
#include <Dispatch/VirtualTimeScheduler.h>
#include <VexloConnDevice/DeviceManager.h>

namespace VexloConnDevice::testing {

/// A manager over a recording fake binding, on a virtual main queue. Library callbacks are
/// made through `library()` (the manager as the binding's delegate) and handled by run().
class ManagerFixture : public ::testing::Test {
protected:
    ManagerFixture()
    {
        manager =
            DeviceManager::create(binding, main, [this](std::string_view line) { diagnostics.emplace_back(line); });
        run();
        binding->clearMessages();
        diagnostics.clear();
    }

    /// Runs the main queue's work that is due now.
    void run() { main.runUntilIdle(); }
    /// Moves the main queue's clock, running what falls due.
    void advance(Dispatch::Duration by) { main.advance(by); }

    /// What the library talks to.
    VXCommDeviceFramework::VXCommDeviceDelegate& library() { return *binding->delegate(); }

    /// Reports a device event and handles it.
    void deviceEvent(int event, int handle, const std::string& name, int category = 1)
    {
        library().deviceCallback(event, handle, name, globalId(handle), category);
        run();
    }

    static std::string globalId(int handle)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%04x", static_cast<unsigned>(handle));
        return text;
    }

    std::shared_ptr<Device> device(int handle) const { return manager->devices().get()[handle]; }

    bool logged(std::string_view fragment) const
    {
        for (const auto& line : diagnostics) {
            if (line.find(fragment) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    Dispatch::VirtualTimeScheduler main;
    std::shared_ptr<FakeBinding> binding = std::make_shared<FakeBinding>();
    std::vector<std::string> diagnostics;
    std::shared_ptr<DeviceManager> manager;
};

// Library codes used by the scripts.
inline constexpr int kDiscovered = 0;
inline constexpr int kUpdated = 1;
inline constexpr int kConnected = 2;
inline constexpr int kConnectionFailed = 3;
inline constexpr int kDisconnected = 4;
inline constexpr int kLoaded = 5;

inline constexpr int kTrainer = 1;
inline constexpr int kPowerMeter = 2;
inline constexpr int kCadenceSensor = 8;
inline constexpr int kSpeedCadence = 12;
inline constexpr int kHeartRate = 16;

} // namespace VexloConnDevice::testing
