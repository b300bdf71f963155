/*
 * Writes descriptions to a stream in quoted form, with escapes that keep a message on one line
 * even when its text holds line breaks. Quoting happens before the lock is taken, so threads wait
 * for each other only during the write itself.
 */
#include "LogCentral/PrintDebugLogging.h"

#include <array>
#include <iostream>

namespace LogCentral {

PrintDebugLogging::PrintDebugLogging() : PrintDebugLogging(std::cout) {}

PrintDebugLogging::PrintDebugLogging(std::ostream& out) : m_out(out) {}

void PrintDebugLogging::addMessage(const LogMessage& message)
{
    std::string line = quoted(message.description());
    line.push_back('\n');
    const std::scoped_lock lock(m_mutex);
    // The newline is already part of `line`, so text and line end go out under the same lock.
    m_out << line << std::flush;
}

std::string PrintDebugLogging::quoted(std::string_view text)
{
    static constexpr std::array<char, 16> kHex{'0', '1', '2', '3', '4', '5', '6', '7',
                                               '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
    std::string result;
    result.reserve(text.size() + 2);
    result.push_back('"');
    for (const char c : text) {
        // Where `char` is signed, a UTF-8 byte such as 0xC3 is negative and would count as less
        // than 0x20 below.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            result.append("\\\"");
            break;
        case '\\':
            result.append("\\\\");
            break;
        case '\0':
            result.append("\\0");
            break;
        case '\t':
            result.append("\\t");
            break;
        case '\n':
            result.append("\\n");
            break;
        case '\r':
            result.append("\\r");
            break;
        default:
            // 0x7F is the one ASCII control character above the printable range.
            if (byte < 0x20 || byte == 0x7F) {
                result.append("\\u{");
                if (byte >= 0x10) {
                    result.push_back(kHex[byte >> 4]);
                }
                result.push_back(kHex[byte & 0x0F]);
                result.push_back('}');
            } else {
                result.push_back(c); // printable ASCII and UTF-8 bytes pass unchanged
            }
        }
    }
    result.push_back('"');
    return result;
}

} // namespace LogCentral
