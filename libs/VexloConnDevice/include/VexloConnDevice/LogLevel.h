#pragma once

#include <cstdint>

#include "VexloConnDevice/VexloConnDeviceExport.h"

namespace VexloConnDevice {

/// Level of a device-library log line as the application receives it.
enum class LogLevel {
    info,
    debug,
    warning,
    error,
};

/// The library's level number (0 trace, 1 debug, 2 info, 3 warning, 4 error, 5 critical):
/// 1 debug, 3 warning, 4 error, anything else info.
[[nodiscard]] VEXLOCONNDEVICE_EXPORT LogLevel getLogLevel(std::int32_t logLevel) noexcept;

} // namespace VexloConnDevice
