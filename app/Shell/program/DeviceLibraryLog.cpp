/*
 * Trims a device library line and passes it to the program's logger, folding the library's six
 * levels into four.
 */
#include "DeviceLibraryLog.h"

#include "Domain/LogManager.h"
#include "LogCentral/Logger.h"

namespace VexloShell {

void DeviceLibraryLog::writeLog(int level, const std::string& text)
{
    std::string line = text;
    // Only trailing breaks go: "ready\r\n" becomes "ready", inner ones stay, and a line of nothing
    // but breaks is still logged, empty.
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.pop_back();
    }
    constexpr const char* identifier = VexloDomain::LogManager::deviceBundleIdentifier;
    constexpr const char* function = "writeLog(level:text:)";
    // The library's levels: 0 trace, 1 debug, 2 info, 3 warning, 4 error, 5 critical.
    if (level <= 1) {
        LogCentral::Logger::debug(std::move(line), __FILE__, function, identifier);
    } else if (level == 2) {
        LogCentral::Logger::info(std::move(line), __FILE__, function, identifier);
    } else if (level == 3) {
        LogCentral::Logger::warn(std::move(line), __FILE__, function, identifier);
    } else {
        // Critical (5) and anything above it land here too, as errors.
        LogCentral::Logger::error(std::move(line), __FILE__, function, identifier);
    }
}

} // namespace VexloShell
