#pragma once

// A real device record on a library of its own, made for one input and gone with it: a virtual
// clock that moves only when the input says so, configuration with its defaults, sensors, the
// device timer thread and no radio, so decoded values flow to the sensors as they would from a
// connected device. Nothing outlives the input (no state, no pending timer, no thread), so the
// same input always takes the same path: the coverage-guided fuzzer needs that to trust its
// coverage.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "Device.h"
#include "DeviceHelper.h"
#include "SensorManager.h"
#include "TimerManager.h"
#include "UserConfig.h"
#include <VXCommDeviceFramework/IVXCommDeviceDelegate.h>
#include <VXCommDeviceFramework/VirtualClock.h>

namespace VXCommDeviceFramework::fuzz {

/// Lets every action of `timers` due now run; a timer loop that does not get there in a minute
/// of real time is a hang, so the input stops there.
inline void settleTimers(TimerManager& timers)
{
    if (!timers.drain(std::chrono::minutes{1})) {
        std::fputs("timer loop did not run its due actions\n", stderr);
        std::abort();
    }
}

class FuzzDevice {
public:
    /// `prepare` adds protocols and services before the device is activated; no radio is
    /// enabled, so it stays active. `client` (optional, outlives this) receives the values.
    explicit FuzzDevice(const std::string& id, const std::function<void(Device&)>& prepare = {},
                        IVXCommDeviceDelegate* client = nullptr)
    {
        config.init();
        sensors.setUserConfig(&config);
        helper.setUserConfig(&config);
        helper.setSensorManager(&sensors);
        if (client != nullptr) {
            sensors.setDelegate(client);
            sensors.enableRawValues(true);
            helper.setDelegate(client);
        }
        device = std::make_unique<Device>(id, 1, nullptr, helper);
        if (prepare) {
            prepare(*device);
        }
        device->activate(true);
        settle();
    }
    /// Callers settle first while what the timers may touch (profiles of their own) still exists.
    ~FuzzDevice()
    {
        helper.cancelTimers();
        helper.stopTimers();
        device.reset();
        helper.setSensorManager(nullptr);
        helper.setUserConfig(nullptr);
        helper.setDelegate(nullptr);
    }
    FuzzDevice(const FuzzDevice&) = delete;
    FuzzDevice& operator=(const FuzzDevice&) = delete;

    [[nodiscard]] ANTDevice* facade() { return &device->facade(); }

    /// Returns once every timer action due at the clock's time has run. The wait lives in the
    /// timer manager, which the fuzz build leaves uninstrumented: whether the fuzzer's thread
    /// got there before or after the timer thread must not change the coverage.
    void settle() { settleTimers(helper.getTimerManager()); }

    /// Moves the clock and lets every timer that fell due run.
    void advance(std::chrono::milliseconds step)
    {
        clock->advance(step);
        settle();
    }

    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    UserConfig config;
    SensorManager sensors{clock};
    DeviceHelper helper{clock};
    std::unique_ptr<Device> device;
};

} // namespace VXCommDeviceFramework::fuzz
