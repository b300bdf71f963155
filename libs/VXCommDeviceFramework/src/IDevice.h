#pragma once

#include <cstdint>
#include <string>

#include <VXCommDeviceFramework/CommsTypes.h>

namespace VXCommDeviceFramework {

class ANTMsg;
class BTLEMsg;

/// Events the native layers post to a device; handled one by one on the device timer thread.
enum NativeDeviceEvents : std::int32_t {
    NATIVE_EVENT_CONNECTED = 0,
    NATIVE_EVENT_CONNECTION_FAILED = 1,
    NATIVE_EVENT_DISCONNECTED = 2,
    NATIVE_EVENT_SERVICES_DISCOVERED = 3,
    NATIVE_EVENT_WRITE_DONE = 4, ///< a write was answered with success
    NATIVE_EVENT_ANT_CONNECTED = 5,
    NATIVE_EVENT_ANT_CONNECTION_FAILED = 6,
    NATIVE_EVENT_ANT_CLOSED = 7,
    NATIVE_EVENT_ANT_MSG_SENT = 8,
    NATIVE_EVENT_ANT_MSG_FAILED = 9,
    NATIVE_EVENT_ANT_RX_FAILED = 10,
    /// A write was answered with an error (value: the platform's error code). Frees the write
    /// queue like WRITE_DONE, and the failure is logged and counted, never taken for success.
    NATIVE_EVENT_WRITE_FAILED = 11,
};

/// The door through which native layers, the ANT stack, the configuration store and the sensors
/// reach a device. Thread contract: see each caller; the device guards its own state.
class IDevice {
public:
    virtual ~IDevice() = default;
    /// The device handle.
    [[nodiscard]] virtual int getHandler() const = 0;
    /// The handle as at least four lower-case hex digits.
    [[nodiscard]] virtual std::string getId() const = 0;
    /// A service was discovered (UUID in the brace-enclosed lower-case form).
    virtual void addService(const std::string& service) = 0;
    /// A characteristic was discovered, with the platform's property bits (0x02 read, 0x04 write
    /// without response, 0x08 write, 0x10 notify, 0x20 indicate, 0x40 signed write).
    virtual void addServiceCharacteristic(std::string service, std::string characteristic, std::uint8_t properties) = 0;
    /// Any thread; queued and handled on the device timer thread.
    virtual void deviceEvent(NativeDeviceEvents event, int value) = 0;
    /// A message from the device's ANT number (ANT stack thread).
    virtual void incomingMsg(const ANTMsg& msg) = 0;
    /// Values decoded by the radio itself (ANT stack thread).
    virtual void incomingValue(int deviceType, int valueType, int value) = 0;
    virtual void incomingValue(int deviceType, CommsSensorType sensor, float value) = 0;
    /// A characteristic value arrived (platform Bluetooth thread).
    virtual void incomingMsg(const BTLEMsg& msg) = 0;
    /// A configuration item changed (called by the configuration store on the setting thread).
    virtual void updatedConfig(CommsConfigType type, float value) = 0;
    [[nodiscard]] virtual int manufacturer() const = 0;
    [[nodiscard]] virtual int modelNumber() const = 0;
};

} // namespace VXCommDeviceFramework
