/*
 * Converts bytes to base-64 text and back. One encoder serves both the standard and the URL form,
 * which differ in alphabet and padding, while the decoder takes either through a shared character
 * table.
 */
#include "Base64.h"

#include <array>
#include <cstdint>

namespace LocalService {
namespace {

constexpr std::string_view kStandard = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view kUrl = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Each three bytes become four characters of six bits. A rest of two bytes gives three characters:
// "Hi" becomes "SGk", plus one '=' when padded.
std::string encode(std::string_view bytes, std::string_view alphabet, bool pad)
{
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    while (i + 2 < bytes.size()) {
        // The cast to an unsigned byte comes first; where char is signed, a byte such as 0xFF
        // would otherwise spread ones over the higher bits.
        const std::uint32_t n = (std::uint32_t(std::uint8_t(bytes[i])) << 16) |
                                (std::uint32_t(std::uint8_t(bytes[i + 1])) << 8) | std::uint8_t(bytes[i + 2]);
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
        out += alphabet[n & 63];
        i += 3;
    }
    const std::size_t rest = bytes.size() - i;
    if (rest == 1) {
        const std::uint32_t n = std::uint32_t(std::uint8_t(bytes[i])) << 16;
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        if (pad)
            out += "==";
    } else if (rest == 2) {
        const std::uint32_t n =
            (std::uint32_t(std::uint8_t(bytes[i])) << 16) | (std::uint32_t(std::uint8_t(bytes[i + 1])) << 8);
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += alphabet[(n >> 6) & 63];
        if (pad)
            out += '=';
    }
    return out;
}

// Both alphabets map to the same values, so one text may even mix them; -1 marks any other
// character.
int valueOf(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+' || c == '-')
        return 62;
    if (c == '/' || c == '_')
        return 63;
    return -1;
}

} // namespace

std::string base64Encode(std::string_view bytes)
{
    return encode(bytes, kStandard, true);
}

std::string base64UrlEncode(std::string_view bytes)
{
    return encode(bytes, kUrl, false);
}

std::optional<std::string> base64Decode(std::string_view text)
{
    // Padding is removed only at the end, so a '=' further in is refused as an unknown character.
    while (!text.empty() && text.back() == '=')
        text.remove_suffix(1);
    std::string out;
    out.reserve(text.size() * 3 / 4);
    std::uint32_t buffer = 0;
    int bits = 0;
    for (const char c : text) {
        const int v = valueOf(c);
        if (v < 0)
            return std::nullopt;
        // At most 12 bits are pending at once; older ones already written out may shift off the
        // top. For "SGk", 'H' comes out after the second character and 'i' after the third, with
        // two bits left over and ignored.
        buffer = (buffer << 6) | std::uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += char((buffer >> bits) & 0xFF);
        }
    }
    if (bits >= 6)
        return std::nullopt; // a lone trailing character carries no whole byte
    return out;
}

} // namespace LocalService
