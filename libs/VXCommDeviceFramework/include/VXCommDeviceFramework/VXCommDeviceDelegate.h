#pragma once

#include <string>

#include "VXCommDeviceFramework/VXCommDeviceFrameworkExport.h"

namespace VXCommDeviceFramework {

/// Base class of the client's receiver of library events; its four callbacks do nothing until
/// overridden. Enumerations arrive as their integer values (see CommsTypes.h).
/// Thread contract: called synchronously on the library thread that raised the event; `logCallback`
/// runs under the logger's lock and must not call back into the library.
class VXCOMMDEVICEFRAMEWORK_EXPORT VXCommDeviceDelegate {
public:
    virtual ~VXCommDeviceDelegate() = default;
    /// CommsProtocolEvents, CommsProtocolId.
    virtual void protocolCallback(int /*event*/, int /*protocol*/) {}
    /// CommsDeviceEvents, device handle, name, global id (four lower-case hex digits), DeviceCategory.
    virtual void deviceCallback(int /*event*/, int /*dev*/, const std::string& /*name*/,
                                const std::string& /*globalId*/, int /*category*/)
    {}
    /// CommsSensorType, value in the library's units, device handle.
    virtual void newValueCallback(int /*type*/, float /*value*/, int /*dev*/) {}
    /// Log level 0..5 and a whole formatted line.
    virtual void logCallback(int /*level*/, const std::string& /*text*/) {}
};

} // namespace VXCommDeviceFramework
