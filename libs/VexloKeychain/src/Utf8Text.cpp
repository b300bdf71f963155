/*
 * Converts between raw bytes and text, with one validator behind both the strict conversion, which
 * gives up at the first bad sequence, and the lossy one, which replaces it and carries on.
 */
#include "Utf8Text.h"

#include <string>

#include "LogCentral/Logger.h"

namespace VexloKeychain::detail {

namespace {

// Length of the valid UTF-8 sequence at `i`, or 0.
std::size_t sequenceLength(const Bytes& bytes, std::size_t i)
{
    const auto lead = bytes[i];
    std::size_t length = 0;
    // The smallest code point that needs this length. C0 80 decodes to 0, below 0x80, so it is
    // refused as overlong.
    std::uint32_t minimum = 0;
    std::uint32_t code = 0;
    if (lead < 0x80) {
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, minimum = 0x80, code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, minimum = 0x800, code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, minimum = 0x10000, code = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > bytes.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((bytes[i + k] & 0xC0) != 0x80) {
            return 0;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        code = (code << 6) | (bytes[i + k] & 0x3F);
    }
    // Surrogates are refused too, as they are not characters in UTF-8.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return 0;
    }
    return length;
}

} // namespace

std::optional<std::string> utf8Text(const Bytes& bytes)
{
    for (std::size_t i = 0; i < bytes.size();) {
        const auto length = sequenceLength(bytes, i);
        if (length == 0) {
            return std::nullopt;
        }
        i += length;
    }
    return std::string(bytes.begin(), bytes.end());
}

Bytes utf8Bytes(std::string_view text)
{
    return Bytes(text.begin(), text.end());
}

std::string utf8Lossy(const Bytes& bytes)
{
    std::string text;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto length = sequenceLength(bytes, i);
        if (length == 0) {
            text += "\xEF\xBF\xBD";
            // Moves on a single byte, so a valid character right after a bad lead survives; a
            // cut-off E2 82 at the end gives two replacement characters.
            ++i;
        } else {
            text.append(bytes.begin() + static_cast<std::ptrdiff_t>(i),
                        bytes.begin() + static_cast<std::ptrdiff_t>(i + length));
            i += length;
        }
    }
    return text;
}

void debugPrint(std::string_view line)
{
    LogCentral::Logger::debug(std::string(line), __FILE__, "debugPrint", "VexloKeychain");
}

} // namespace VexloKeychain::detail
