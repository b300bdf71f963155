#pragma once

#include <string>

#include "VXCommDeviceFramework/VXCommDeviceFrameworkExport.h"

namespace VXCommDeviceFramework {

/// Receives every formatted library log line once installed with `VXCommDevice::setLogDelegate`.
/// Thread contract: `writeLog` runs on the thread that logged, under the logger's sink lock, so it
/// must not log through the library nor call back into it.
class VXCOMMDEVICEFRAMEWORK_EXPORT ILoggerDelegate {
public:
    virtual ~ILoggerDelegate() = default;
    /// `level` 0 (trace) to 5 (critical); `text` is the whole line, pattern applied, line feed included.
    virtual void writeLog(int level, const std::string& text) = 0;
};

} // namespace VXCommDeviceFramework
