#pragma once

#include <optional>
#include <string_view>

#include "LogCentral/LogCentralExport.h"

namespace LogCentral {

/// Severity of a log message, in increasing order. Levels are switched on and off one by one
/// (`Logger::enableLevel`); there is no threshold.
enum class LogLevel {
    debug,
    info,
    warning,
    error,
};

/// The level's name: "debug", "info", "warning" or "error".
[[nodiscard]] LOGCENTRAL_EXPORT std::string_view rawValue(LogLevel level) noexcept;

/// The level whose name is exactly `text` (case-sensitive); no level for any other text.
[[nodiscard]] LOGCENTRAL_EXPORT std::optional<LogLevel> logLevelFromRawValue(std::string_view text) noexcept;

} // namespace LogCentral
