/*
 * Maps levels to names and back through one table, so the two directions cannot disagree.
 */
#include "LogCentral/LogLevel.h"

#include <array>
#include <utility>

namespace LogCentral {

namespace {

constexpr std::array<std::pair<LogLevel, std::string_view>, 4> kNames{{
    {LogLevel::debug, "debug"},
    {LogLevel::info, "info"},
    {LogLevel::warning, "warning"},
    {LogLevel::error, "error"},
}};

} // namespace

std::string_view rawValue(LogLevel level) noexcept
{
    for (const auto& [candidate, name] : kNames) {
        if (candidate == level) {
            return name;
        }
    }
    // A level that is not in the table gives an empty view instead of failing.
    return {};
}

// The comparison is exact: "info" gives a level, "Info" and "debug " give none.
std::optional<LogLevel> logLevelFromRawValue(std::string_view text) noexcept
{
    for (const auto& [level, name] : kNames) {
        if (name == text) {
            return level;
        }
    }
    return std::nullopt;
}

} // namespace LogCentral
