#pragma once

namespace VexloAnalytics {
class ManagerAnalyticsService;
}
namespace VexloConnDevice {
class Device;
}

namespace VexloDevices {

struct DataDevice;

/// The analytics super properties that name the rider's connected devices: registered when a
/// device connects, the name properties of its group removed when it disconnects (firmware,
/// hardware, serial and abilities keep their last value). Each registration is one call with
/// one entry. Thread contract: the main thread.
struct DevicesAnalyticsPropertiesGenerator {
    static constexpr const char* deviceInPower = "DEVICE_IN_Power";
    static constexpr const char* deviceInTrainer = "DEVICE_IN_Trainer";
    static constexpr const char* firmwarePower = "FW_Power";
    static constexpr const char* serialPower = "SERIAL_POWER";
    static constexpr const char* hardwarePower = "HW_Power";
    static constexpr const char* isControllable = "IS_CONTROLLABLE";
    static constexpr const char* supportErg = "SUPPORT_ERG";
    static constexpr const char* supportBasicResistance = "SUPPORT_BASIC_RESISTANCE";
    static constexpr const char* deviceInCadence = "DEVICE_IN_Cadence";
    static constexpr const char* firmwareCadence = "FW_CADENCE";
    static constexpr const char* hardwareCadence = "HW_CADENCE";
    static constexpr const char* deviceInHeartRate = "DEVICE_IN_HeartRate";
    static constexpr const char* firmwarePulse = "FW_PULSE";
    static constexpr const char* hardwarePulse = "HW_PULSE";

    /// Power group (trainer, power meter), then cadence group (cadence, speed-cadence, power
    /// meter), then heart-rate group. Nothing without a service.
    static void generateProperties(VexloAnalytics::ManagerAnalyticsService* analyticsService,
                                   const VexloConnDevice::Device& device, const DataDevice& dataDevice);
    /// Removes the name properties of the device's groups (a power meter keeps its cadence name).
    static void removeProperties(VexloAnalytics::ManagerAnalyticsService* analyticsService,
                                 const VexloConnDevice::Device& device);
};

} // namespace VexloDevices
