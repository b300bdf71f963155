#pragma once

#include <VXCommDeviceFramework/VXCommDevice.h>

namespace VXCommDeviceFramework {

class DeviceManager;
class ProtocolManager;
class SensorManager;
class UserConfig;

/// The facade's internal managers, for the library's own tests only (this header is not public).
/// Thread contract: as each manager's own.
struct VXCommDeviceInternals {
    [[nodiscard]] static DeviceManager& deviceManager(VXCommDevice& facade);
    [[nodiscard]] static ProtocolManager& protocolManager(VXCommDevice& facade);
    [[nodiscard]] static SensorManager& sensorManager(VXCommDevice& facade);
    [[nodiscard]] static UserConfig& userConfig(VXCommDevice& facade);
};

} // namespace VXCommDeviceFramework
