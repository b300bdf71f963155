#pragma once

#include <VXCommDeviceFramework/CommsTypes.h>

#include <cstdint>
#include <string>

namespace VXCommDeviceFramework {

/// Events the native layers post to a device; handled one by one on the device timer thread.
enum NativeDeviceEvents : std::int32_t {
    NATIVE_EVENT_CONNECTED = 0,
    NATIVE_EVENT_CONNECTION_FAILED = 1,
    NATIVE_EVENT_DISCONNECTED = 2,
    NATIVE_EVENT_SERVICES_DISCOVERED = 3,
    NATIVE_EVENT_WRITE_DONE = 4,
    NATIVE_EVENT_ANT_CONNECTED = 5,
    NATIVE_EVENT_ANT_CONNECTION_FAILED = 6,
    NATIVE_EVENT_ANT_CLOSED = 7,
    NATIVE_EVENT_ANT_MSG_SENT = 8,
    NATIVE_EVENT_ANT_MSG_FAILED = 9,
    NATIVE_EVENT_ANT_RX_FAILED = 10,
};

/// The door through which native layers, the configuration store and the sensors reach a device.
/// Thread contract: see each caller; implementations guard their own state.
class IDevice {
public:
    virtual ~IDevice() = default;
    /// The device handle.
    [[nodiscard]] virtual int getHandler() const = 0;
    /// The handle as at least four lower-case hex digits.
    [[nodiscard]] virtual std::string getId() const = 0;
    /// A service was discovered (UUID in the brace-enclosed lower-case form).
    virtual void addService(const std::string& service) = 0;
    virtual void addServiceCharacteristic(std::string service, std::string characteristic,
                                          std::uint8_t properties) = 0;
    virtual void deviceEvent(NativeDeviceEvents event, int value) = 0;
    /// A configuration item changed (called by the configuration store on the setting thread).
    virtual void updatedConfig(CommsConfigType type, float value) = 0;
    [[nodiscard]] virtual int manufacturer() const = 0;
    [[nodiscard]] virtual int modelNumber() const = 0;
};

} // namespace VXCommDeviceFramework
