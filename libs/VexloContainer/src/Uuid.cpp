/*
 * Converts UUIDs between 16 bytes and their 36-character text, and hashes them for unordered
 * containers. Parsing accepts either letter case while output is upper case, so a round trip may
 * change the case but not the value.
 */
#include "VexloContainer/Uuid.h"

#include <algorithm>

namespace VexloContainer {

namespace {
constexpr char hexDigits[] = "0123456789ABCDEF";

int hexValue(char digit) noexcept
{
    if (digit >= '0' && digit <= '9') {
        return digit - '0';
    }
    if (digit >= 'a' && digit <= 'f') {
        return digit - 'a' + 10;
    }
    if (digit >= 'A' && digit <= 'F') {
        return digit - 'A' + 10;
    }
    return -1;
}

bool isHyphenPosition(std::size_t index) noexcept { return index == 8 || index == 13 || index == 18 || index == 23; }
} // namespace

std::optional<Uuid> Uuid::parse(std::string_view text)
{
    // 32 digits and 4 hyphens; with the length fixed, the loop below fills exactly 16 bytes.
    if (text.size() != 36) {
        return std::nullopt;
    }
    Bytes bytes{};
    std::size_t nibble = 0;
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (isHyphenPosition(index)) {
            if (text[index] != '-') {
                return std::nullopt;
            }
            continue;
        }
        const int value = hexValue(text[index]);
        if (value < 0) {
            return std::nullopt;
        }
        // The first digit of a pair fills the high half. For "3F", 3 << 4 gives 0x30, then 0x30 |
        // 15 gives 0x3F.
        bytes[nibble / 2] = static_cast<std::uint8_t>(bytes[nibble / 2] | (nibble % 2 == 0 ? value << 4 : value));
        ++nibble;
    }
    return Uuid(bytes);
}

std::string Uuid::uuidString() const
{
    std::string text;
    text.reserve(36);
    for (std::size_t index = 0; index < m_bytes.size(); ++index) {
        // Hyphens go before these bytes, matching the positions parse expects: byte 6 follows 12
        // digits and one hyphen, so its hyphen lands at index 13.
        if (index == 4 || index == 6 || index == 8 || index == 10) {
            text.push_back('-');
        }
        text.push_back(hexDigits[m_bytes[index] >> 4]);
        text.push_back(hexDigits[m_bytes[index] & 0x0f]);
    }
    return text;
}

bool Uuid::isNil() const noexcept
{
    return std::ranges::all_of(m_bytes, [](std::uint8_t byte) { return byte == 0; });
}

} // namespace VexloContainer

std::size_t std::hash<VexloContainer::Uuid>::operator()(const VexloContainer::Uuid& uuid) const noexcept
{
    std::size_t result = 1469598103934665603ULL;
    for (std::uint8_t byte : uuid.bytes()) {
        // Multiplying after each byte makes the order of bytes count; unsigned overflow simply
        // wraps.
        result = (result ^ byte) * 1099511628211ULL;
    }
    return result;
}
