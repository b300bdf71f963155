#pragma once

#include <string>

#include <VXCommDeviceFramework/CommsTypes.h>
#include <VXCommDeviceFramework/VXCommDeviceFrameworkExport.h>

namespace VXCommDeviceFramework {

/// Receives the library's protocol, device and value events.
/// Thread contract: called synchronously on the library thread that raised the event (Bluetooth
/// queue, timer threads, worker, or the client's own thread); nothing is queued. Implementations
/// move work to their own thread and return quickly.
class VXCOMMDEVICEFRAMEWORK_EXPORT IVXCommDeviceDelegate {
public:
    virtual ~IVXCommDeviceDelegate() = default;
    virtual void protocolEventCb(CommsProtocolEvents event, CommsProtocolId protocol) = 0;
    /// `globalId` is the handle as four lower-case hex digits.
    virtual void deviceEventCb(CommsDeviceEvents event, int handle, const std::string& name,
                               const std::string& globalId, DeviceCategory category) = 0;
    virtual void newValueCb(CommsSensorType type, float value, int handle) = 0;
};

} // namespace VXCommDeviceFramework
