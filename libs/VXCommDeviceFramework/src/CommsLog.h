#pragma once

// Library-internal logging helpers over the shared "Comms" logger.

#include <algorithm>
#include <source_location>
#include <type_traits>
#include <utility>

#include <fmt/format.h>

#include "CommsLogger.h"

namespace VXCommDeviceFramework::detail {

inline spdlog::level::level_enum toSpdLevel(int level)
{
    return static_cast<spdlog::level::level_enum>(std::clamp(level, 0, 6));
}

template <class... Args>
void logAt(int level, fmt::format_string<Args...> format, Args&&... args)
{
    if (level >= 6) {
        return; // "off" delivers nothing
    }
    if (auto logger = CommsLogger::get()) {
        logger->log(toSpdLevel(level), format, std::forward<Args>(args)...);
    }
}

/// A format string that remembers where it was written, for trace lines.
template <class... Args>
struct TraceFormat {
    template <class Text>
    consteval TraceFormat(const Text& text, std::source_location where = std::source_location::current())
        : format(text), where(where)
    {}
    fmt::format_string<Args...> format;
    std::source_location where;
};

} // namespace VXCommDeviceFramework::detail

namespace VXCommDeviceFramework {

template <class... Args>
void logTrace(fmt::format_string<Args...> format, Args&&... args)
{
    detail::logAt(0, format, std::forward<Args>(args)...);
}
template <class... Args>
void logDebug(fmt::format_string<Args...> format, Args&&... args)
{
    detail::logAt(1, format, std::forward<Args>(args)...);
}
template <class... Args>
void logInfo(fmt::format_string<Args...> format, Args&&... args)
{
    detail::logAt(2, format, std::forward<Args>(args)...);
}
template <class... Args>
void logWarning(fmt::format_string<Args...> format, Args&&... args)
{
    detail::logAt(3, format, std::forward<Args>(args)...);
}
template <class... Args>
void logError(fmt::format_string<Args...> format, Args&&... args)
{
    detail::logAt(4, format, std::forward<Args>(args)...);
}

/// A trace line with the source-location prefix "[ file:line ] ".
template <class... Args>
void logTraceHere(detail::TraceFormat<std::type_identity_t<Args>...> format, Args&&... args)
{
    auto logger = CommsLogger::get();
    if (!logger || !logger->should_log(spdlog::level::trace)) {
        return;
    }
    logger->trace("[ {}:{} ] {}", format.where.file_name(), format.where.line(),
                  fmt::format(format.format, std::forward<Args>(args)...));
}

/// Whether a line at `level` (0 trace to 5 critical) would be written, so a caller can skip
/// building costly arguments (a message's printed bytes) on the data path.
inline bool logEnabled(int level)
{
    const auto logger = CommsLogger::get();
    return logger && logger->should_log(detail::toSpdLevel(level));
}

} // namespace VXCommDeviceFramework
