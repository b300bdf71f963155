/*
 * Formats diagnostic lines and numbers for the logger. debugLine() quotes and escapes its text,
 * adds the tail and passes the line to debugLineRaw(), while both shortestDecimal() overloads
 * share one template so that a float is shortened at its own precision.
 */
#include "DebugLine.h"

#include <array>
#include <charconv>

#include "LogCentral/Logger.h"
#include "VexloPlayer/LogIdentifier.h"

namespace VexloPlayer::detail {

namespace {

template <class T>
std::string shortest(T value)
{
    std::array<char, 64> buffer{};
    auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    if (error != std::errc{}) {
        return "nan";
    }
    std::string text(buffer.data(), end);
    // A whole number gains a point, so 1 becomes "1.0"; "1e+20" and "inf" stay as they are, the
    // latter because of its "n".
    if (text.find_first_of(".eEn") == std::string::npos) {
        text += ".0";
    }
    return text;
}

} // namespace

void debugLine(std::string_view text, std::string_view tail)
{
    std::string line = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            line += '\\';
        }
        line += c;
    }
    line += '"';
    if (!tail.empty()) {
        line += ' ';
        line += tail;
    }
    debugLineRaw(line);
}

void debugLineRaw(std::string_view text)
{
    LogCentral::Logger::debug(std::string(text), __FILE__, "debugLine", logIdentifier);
}

std::string shortestDecimal(double value)
{
    return shortest(value);
}

std::string shortestDecimal(float value)
{
    return shortest(value);
}

} // namespace VexloPlayer::detail
