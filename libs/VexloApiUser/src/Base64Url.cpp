/*
 * Converts between bytes and base64url text by pushing bits through a small buffer, 8 in and 6 out
 * when encoding, the reverse when decoding.
 */
#include "Base64Url.h"

#include <array>
#include <cstdint>

namespace VexloApiUser::detail {

namespace {

// A character's position is its 6-bit value, so the order must not change.
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int sextet(char c)
{
    const auto position = kAlphabet.find(c);
    return position == std::string_view::npos ? -1 : static_cast<int>(position);
}

} // namespace

std::string base64UrlEncode(std::string_view bytes)
{
    std::string out;
    // Rounds up to the exact length: 16 bytes need 22 characters.
    out.reserve((bytes.size() * 4 + 2) / 3);
    std::uint32_t buffer = 0;
    int bits = 0;
    for (const char c : bytes) {
        // Used bits are never cleared; they move up and drop off, and the masks ignore them.
        buffer = (buffer << 8) | static_cast<std::uint8_t>(c);
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out.push_back(kAlphabet[(buffer >> bits) & 0x3F]);
        }
    }
    // The last 2 or 4 bits are filled with zeros on the right: the byte 0xFF becomes "_w".
    if (bits > 0) {
        out.push_back(kAlphabet[(buffer << (6 - bits)) & 0x3F]);
    }
    return out;
}

std::optional<std::string> base64UrlDecode(std::string_view text)
{
    // One leftover character holds 6 bits, too few for a byte.
    if (text.size() % 4 == 1) {
        return std::nullopt;
    }
    std::string out;
    out.reserve(text.size() * 3 / 4);
    std::uint32_t buffer = 0;
    int bits = 0;
    for (const char c : text) {
        const int value = sextet(c);
        if (value < 0) {
            return std::nullopt;
        }
        buffer = (buffer << 6) | static_cast<std::uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    // Leftover bits must be zero, so every text has one decoding.
    if (bits > 0 && (buffer & ((1U << bits) - 1)) != 0) {
        // "_x" ends here: its last four bits are 0001.
        return std::nullopt;
    }
    return out;
}

} // namespace VexloApiUser::detail
