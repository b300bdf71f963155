/*
 * Builds the text pieces of diagnostic lines: escaped strings, floats and event names. The
 * functions keep no state, and codes outside the name tables still give a text instead of failing.
 */
#include "DebugText.h"

#include <array>
#include <charconv>
#include <system_error>

namespace VexloConnDevice::detail {

std::string quoted(std::string_view text)
{
    std::string out;
    // Room for the text and its two quotes; each escape adds one more character, so the string may
    // still grow.
    out.reserve(text.size() + 2);
    out.push_back('"');
    for (const char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out.push_back(c);
        }
    }
    out.push_back('"');
    return out;
}

std::string floatText(float value)
{
    std::array<char, 64> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    if (error != std::errc{}) {
        return "nan";
    }
    std::string text(buffer.data(), end);
    // Looks for any one of the characters '.', 'e', 'n', 'i', 'f', not for the word. So "250"
    // becomes "250.0", while "0.5", "1e+10", "inf" and "nan" stay as they are.
    if (text.find_first_of(".eninf") == std::string::npos) {
        text += ".0";
    }
    return text;
}

std::string optionalFloatText(const std::optional<float>& value)
{
    return value ? floatText(*value) : std::string("-1.0");
}

std::string protocolEventText(int event)
{
    // Indexed by the event code, so the order must follow the library's enumeration. The range
    // check below keeps a negative or too large code, such as 7, from reading outside the array.
    static constexpr std::array<std::string_view, 7> kTexts{
        "PROTOCOL_EVENT_ENABLED",     "PROTOCOL_EVENT_DISABLED",      "PROTOCOL_EVENT_SCAN_STARTED",
        "PROTOCOL_EVENT_SCAN_FAILED", "PROTOCOL_EVENT_SCAN_FINISHED", "PROTOCOL_EVENT_NONE_AVAILABLE",
        "PROTOCOL_EVENT_COUNT",
    };
    if (event < 0 || event >= static_cast<int>(kTexts.size())) {
        return "UNKNOWN";
    }
    return std::string(kTexts[static_cast<std::size_t>(event)]);
}

std::string deviceEventText(int event)
{
    static constexpr std::array<std::string_view, 7> kTexts{
        "DEVICE_EVENT_DISCOVERED",   "DEVICE_EVENT_UPDATED", "DEVICE_EVENT_CONNECTED", "DEVICE_EVENT_CONNECTION_FAILED",
        "DEVICE_EVENT_DISCONNECTED", "DEVICE_EVENT_LOADED",  "DEVICE_EVENT_COUNT",
    };
    // An unlisted code keeps its number: 9 gives "Event: 9", and -1 gives "Event: 4294967295"
    // through the unsigned cast.
    if (event < 0 || event >= static_cast<int>(kTexts.size())) {
        // Codes travel as unsigned 32-bit values.
        return "Event: " + std::to_string(static_cast<unsigned int>(event));
    }
    return std::string(kTexts[static_cast<std::size_t>(event)]);
}

} // namespace VexloConnDevice::detail
