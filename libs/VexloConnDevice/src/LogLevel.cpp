/*
 * Maps library numbers 1 to 4 to debug, info, warning and error; others, such as 0 or 99, give
 * info.
 */
#include "VexloConnDevice/LogLevel.h"

namespace VexloConnDevice {

LogLevel getLogLevel(std::int32_t logLevel) noexcept
{
    switch (logLevel) {
    case 1:
        return LogLevel::debug;
    case 2:
        return LogLevel::info;
    case 3:
        return LogLevel::warning;
    case 4:
        return LogLevel::error;
    default:
        return LogLevel::info; // trace, critical and anything unexpected
    }
}

} // namespace VexloConnDevice
