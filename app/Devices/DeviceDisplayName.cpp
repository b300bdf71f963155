/*
 * Makes a device name fit for display: it decodes the UTF-8 bytes into code points, turns control
 * characters into spaces, trims the ends, shortens what is too long and encodes the result again.
 * Working on code points keeps the cut from splitting a multi-byte character.
 */
#include "Devices/DeviceDisplayName.h"

#include <cstdint>

namespace VexloDevices::DeviceDisplayName {

namespace {

constexpr char32_t replacementCharacter = 0xFFFD;

/// Decodes one code point at `index` and moves past it; invalid bytes give U+FFFD (one byte).
char32_t next(std::string_view text, std::size_t& index)
{
    const auto lead = static_cast<std::uint8_t>(text[index]);
    std::size_t length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        ++index;
        return lead;
    }
    if ((lead & 0xE0U) == 0xC0U) {
        length = 2;
        value = lead & 0x1FU;
    } else if ((lead & 0xF0U) == 0xE0U) {
        length = 3;
        value = lead & 0x0FU;
    } else if ((lead & 0xF8U) == 0xF0U) {
        length = 4;
        value = lead & 0x07U;
    } else {
        ++index;
        return replacementCharacter;
    }
    if (index + length > text.size()) {
        // A sequence cut off by the end of the text uses up one byte, so the loop in `make` still
        // moves forward.
        ++index;
        return replacementCharacter;
    }
    for (std::size_t offset = 1; offset < length; ++offset) {
        const auto byte = static_cast<std::uint8_t>(text[index + offset]);
        if ((byte & 0xC0U) != 0x80U) {
            ++index;
            return replacementCharacter;
        }
        // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        value = (value << 6U) | (byte & 0x3FU);
    }
    // Catches encodings longer than needed: C0 80 would decode to 0, so C0 gives one replacement
    // character and the stray 80 another.
    const bool overlong =
        (length == 2 && value < 0x80) || (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
    if (overlong || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++index;
        return replacementCharacter;
    }
    index += length;
    return value;
}

void append(std::string& out, char32_t value)
{
    if (value < 0x80) {
        out.push_back(static_cast<char>(value));
    } else if (value < 0x800) {
        out.push_back(static_cast<char>(0xC0U | (value >> 6U)));
        out.push_back(static_cast<char>(0x80U | (value & 0x3FU)));
    } else if (value < 0x10000) {
        out.push_back(static_cast<char>(0xE0U | (value >> 12U)));
        out.push_back(static_cast<char>(0x80U | ((value >> 6U) & 0x3FU)));
        out.push_back(static_cast<char>(0x80U | (value & 0x3FU)));
    } else {
        out.push_back(static_cast<char>(0xF0U | (value >> 18U)));
        out.push_back(static_cast<char>(0x80U | ((value >> 12U) & 0x3FU)));
        out.push_back(static_cast<char>(0x80U | ((value >> 6U) & 0x3FU)));
        out.push_back(static_cast<char>(0x80U | (value & 0x3FU)));
    }
}

bool isControl(char32_t value)
{
    // U+2028 and U+2029 are the line and paragraph separators, which can break a line as a newline
    // does.
    return value < 0x20 || (value >= 0x7F && value <= 0x9F) || value == 0x2028 || value == 0x2029;
}

} // namespace

std::string make(std::string_view name)
{
    std::u32string characters;
    for (std::size_t index = 0; index < name.size();) {
        const auto value = next(name, index);
        characters.push_back(isControl(value) ? U' ' : value);
    }
    const auto first = characters.find_first_not_of(U' ');
    if (first == std::u32string::npos) {
        // An empty name, or one of spaces and controls alone, ends up empty.
        return {};
    }
    const auto last = characters.find_last_not_of(U' ');
    characters = characters.substr(first, last - first + 1);
    const bool cut = characters.size() > maximumCharacters;
    if (cut) {
        // One place is kept for the ellipsis, so the result has at most `maximumCharacters` code
        // points. Spaces left at the cut are dropped so that the ellipsis follows the text
        // directly.
        characters.resize(maximumCharacters - 1);
        while (!characters.empty() && characters.back() == U' ') {
            characters.pop_back();
        }
        characters.push_back(U'\u2026');
    }
    std::string out;
    // A lower bound, since each code point takes one to four bytes.
    out.reserve(characters.size());
    for (const auto value : characters) {
        append(out, value);
    }
    return out;
}

} // namespace VexloDevices::DeviceDisplayName
