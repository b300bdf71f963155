/*
 * Builds the whole environment a device test needs around one DeviceHelper and tears it down in a
 * fixed order. A test first creates a device with `btleDevice` or `antDevice`, then drives it
 * through `connect`, `advance` and `settle`, and reads the outcome from `events`, `log` and
 * `native`. Time moves only on the shared virtual clock, so a test decides when timer jobs fall
 * due. The profile makers, the recording delegate and the devices all meet in the helper, which
 * therefore has to be wired before a device is created.
 */
#pragma once

#include <future>
#include <memory>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "Device.h"
#include "DeviceHelper.h"
#include "SensorManager.h"
#include "UserConfig.h"
#include "support/FakeProfiles.h"
#include "support/RecordingDelegate.h"
#include "support/ScriptedNativeDevice.h"
#include "support/Waiting.h"
#include <VXCommDeviceFramework/VirtualClock.h>

namespace VXCommDeviceFramework::test {

// Written in braces and lower case. The ones ending in 0000-1000-8000-00805f9b34fb are 16-bit
// Bluetooth numbers set into the base UUID: 0x180D becomes 0000180d-0000-1000-8000-00805f9b34fb.
inline const std::string kFtmsService = "{00001826-0000-1000-8000-00805f9b34fb}";
inline const std::string kFtmsControl = "{00002ad9-0000-1000-8000-00805f9b34fb}";
inline const std::string kBikeData = "{00002ad2-0000-1000-8000-00805f9b34fb}";
inline const std::string kTacxService = "{6e40fec1-b5a3-f393-e0a9-e50e24dcca9e}";
inline const std::string kTacxControl = "{6e40fec3-b5a3-f393-e0a9-e50e24dcca9e}";
inline const std::string kHrService = "{0000180d-0000-1000-8000-00805f9b34fb}";
inline const std::string kHrMeasure = "{00002a37-0000-1000-8000-00805f9b34fb}";
inline const std::string kBatteryService = "{0000180f-0000-1000-8000-00805f9b34fb}";
inline const std::string kBatteryLevel = "{00002a19-0000-1000-8000-00805f9b34fb}";

/// One device over a helper with a virtual clock, a configuration store, a sensor registry,
/// a recording client and a factory of fake profiles (FTMS and Tacx controllable, heart rate
/// and generic listening).
class DeviceFixture : public ::testing::Test {
public:
    DeviceFixture()
    {
        helper.setDelegate(&events);
        helper.setUserConfig(&config);
        helper.setSensorManager(&sensors);
        sensors.setDelegate(&events);
        helper.setProfileFactory(&factory);
        helper.setProtocolStatus(PROTOCOL_BTLE, true);
        // The maker runs later, when the factory is asked for this kind. It reads `log` at that
        // moment and gives the profile its own share of it.
        factory.btle[BTLE_PROFILE_DEZEDOZ_MACHINE] = [this](ANTDevice* d) {
            return std::make_unique<FakeBtleProfile>(d, log, "ftms",
                                                     std::set<CommsConfigType>{CONFIG_TARGET_POWER, CONFIG_SLOPE});
        };
        factory.btle[BTLE_PROFILE_TACX] = [this](ANTDevice* d) {
            return std::make_unique<FakeBtleProfile>(d, log, "tacx",
                                                     std::set<CommsConfigType>{CONFIG_TARGET_POWER, CONFIG_SLOPE});
        };
        factory.btle[BTLE_PROFILE_HEART_RATE] = [this](ANTDevice* d) {
            return std::make_unique<FakeSensorProfile>(d, log, "hr");
        };
        factory.btle[BTLE_PROFILE_GENERIC] = [this](ANTDevice* d) {
            return std::make_unique<FakeSensorProfile>(d, log, "generic");
        };
        factory.btle[BTLE_PROFILE_KEISER] = [this](ANTDevice* d) {
            return std::make_unique<FakeSensorProfile>(d, log, "keiser");
        };
        factory.ant[0x78] = [this](ANTDevice* d) { return std::make_unique<FakeAntProfile>(d, log, "ant-hr"); };
        factory.ant[0x13] = [this](ANTDevice* d) { return std::make_unique<FakeAntProfile>(d, log, "ant-elite"); };
    }
    ~DeviceFixture() override
    {
        // Timers end before the devices are destroyed, because a queued job may still refer to
        // one. The delegate is removed last, so events raised while devices go away are still
        // recorded.
        helper.cancelTimers();
        helper.stopTimers();
        devices.clear();
        helper.setDelegate(nullptr);
    }

    /// A Bluetooth LE device with a scripted peripheral (kept in `native`).
    Device& btleDevice(const std::string& identifier = "aa:bb:cc:dd:00:01", int handle = 1)
    {
        auto peripheral = std::make_unique<ScriptedNativeDevice>();
        // Taken before the move, since the device owns the peripheral afterwards. `native` follows
        // the latest call only, so a test with two peripherals must keep the first pointer itself.
        native = peripheral.get();
        devices.push_back(std::make_unique<Device>(identifier, handle, std::move(peripheral), helper));
        return *devices.back();
    }
    Device& antDevice(int type, int number, int network)
    {
        // `number` is passed twice, as second and as fifth argument. `native` stays as it was.
        devices.push_back(std::make_unique<Device>(type, number, network, 57, number, helper));
        return *devices.back();
    }

    /// Runs every timer job due now, including the jobs those jobs queue.
    void settle(int passes = 6)
    {
        for (int i = 0; i < passes; ++i) {
            // A failed assertion leaves only this function; the calling test goes on.
            ASSERT_TRUE(drain(helper.getTimerManager()));
        }
    }
    void advance(std::chrono::milliseconds step)
    {
        // The clock jumps the full step at once, so the jobs run by `settle` find it already at
        // the end of the step.
        clock->advance(step);
        settle();
    }

    /// Connects a present, active device whose peripheral offers `characteristics`.
    void connect(Device& device, std::vector<ScriptedNativeDevice::Characteristic> characteristics)
    {
        // Must be set before activation, because discovery reports this list. The device has to be
        // the one last made by `btleDevice`: with only an ANT device `native` is null.
        native->characteristics = std::move(characteristics);
        device.showPresence(false);
        device.activate(true);
        settle();
    }

    // Members are destroyed in reverse order, so the helper goes before the factory, sensors,
    // configuration and delegate it was given.
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    RecordingDelegate events;
    UserConfig config;
    SensorManager sensors{clock};
    std::shared_ptr<ProfileLog> log = std::make_shared<ProfileLog>();
    FakeProfileFactory factory;
    DeviceHelper helper{clock};
    ScriptedNativeDevice* native = nullptr;
    std::vector<std::unique_ptr<Device>> devices;
};

} // namespace VXCommDeviceFramework::test
