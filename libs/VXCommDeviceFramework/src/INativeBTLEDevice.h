#pragma once

#include <string>

namespace VXCommDeviceFramework {

class BTLEMsg;
class IDevice;

/// The platform's object for one Bluetooth LE peripheral, owned by its device. UUIDs are in the
/// brace-enclosed lower-case form. Thread contract: called by its device from any library
/// thread; reports arrive on the platform Bluetooth thread.
class INativeBTLEDevice {
public:
    virtual ~INativeBTLEDevice() = default;
    virtual void init() = 0;
    /// Connects and reports to `device` from now on.
    virtual bool attach(IDevice& device) = 0;
    virtual void detach() = 0;
    virtual void getAllServices() = 0;
    virtual void readCharacteristic(const std::string& service, const std::string& characteristic) = 0;
    virtual void subscribeCharacteristic(const std::string& service, const std::string& characteristic) = 0;
    virtual void indicateCharacteristic(const std::string& service, const std::string& characteristic) = 0;
    /// Writes the message to its characteristic (with response when it requires one). False when
    /// the write could not be started (no such characteristic, not connected); otherwise the
    /// answer comes back as NATIVE_EVENT_WRITE_DONE, or NATIVE_EVENT_WRITE_FAILED when the
    /// peripheral refused it.
    virtual bool sendMsg(const BTLEMsg& message) = 0;
};

} // namespace VXCommDeviceFramework
