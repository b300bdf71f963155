#pragma once

// A real device record for the fuzz targets that keep one device for the whole run: steady
// clock, configuration with its defaults, sensors, and no radio, so decoded values flow to the
// sensors as they would from a connected device.

#include <functional>
#include <memory>
#include <string>

#include "Device.h"
#include "DeviceHelper.h"
#include "SensorManager.h"
#include "UserConfig.h"
#include <VXCommDeviceFramework/Clock.h>

namespace VXCommDeviceFramework::fuzz {

struct FuzzDevice {
    /// `prepare` adds protocols and services before the device is activated; no radio is
    /// enabled, so it stays active.
    explicit FuzzDevice(const std::string& id, const std::function<void(Device&)>& prepare = {})
    {
        helper.setUserConfig(&config);
        helper.setSensorManager(&sensors);
        config.init();
        device = std::make_unique<Device>(id, 1, nullptr, helper);
        if (prepare) {
            prepare(*device);
        }
        device->activate(true);
    }
    ~FuzzDevice()
    {
        helper.cancelTimers();
        helper.stopTimers();
        device.reset();
    }
    FuzzDevice(const FuzzDevice&) = delete;
    FuzzDevice& operator=(const FuzzDevice&) = delete;

    std::shared_ptr<Clock> clock = SteadyClock::shared();
    UserConfig config;
    SensorManager sensors{clock};
    DeviceHelper helper{clock};
    std::unique_ptr<Device> device;
};

} // namespace VXCommDeviceFramework::fuzz
