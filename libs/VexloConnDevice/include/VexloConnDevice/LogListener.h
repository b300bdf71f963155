#pragma once

#include <string>

#include "VexloConnDevice/LogLevel.h"
#include "VexloConnDevice/VexloConnDeviceExport.h"

namespace VexloConnDevice {

/// Receives the device library's log lines, one call per line, without its line feeds.
/// Thread contract: called on the main queue.
class VEXLOCONNDEVICE_EXPORT LogListener {
public:
    virtual ~LogListener() = default;
    virtual void onLogReceived(LogLevel level, const std::string& text) = 0;
};

} // namespace VexloConnDevice
