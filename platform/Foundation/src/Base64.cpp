/*
 * Turns bytes into padded base64 text and back, four characters for up to three bytes, with no
 * state shared between calls. Both directions pass through a 24-bit chunk made of four 6-bit
 * values. Decoding is strict: white space, misplaced padding or a foreign character gives none
 * rather than a partial result.
 */
#include "Base64.h"

namespace Foundation::detail {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives the character's index in kAlphabet, or -1 for a character outside it, '=' included. The
// offsets 26 and 52 must follow the order of that table.
int decodeChar(char c)
{
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}
} // namespace

std::string base64Encode(const std::vector<std::uint8_t>& bytes)
{
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        // Missing bytes count as zero: the single byte 0x4D gives the chunk 0x4D0000, the indices
        // 19 and 16, and so "TQ==".
        const std::uint32_t chunk = (std::uint32_t{bytes[i]} << 16) |
                                    (left > 1 ? std::uint32_t{bytes[i + 1]} << 8 : 0U) |
                                    (left > 2 ? std::uint32_t{bytes[i + 2]} : 0U);
        out.push_back(kAlphabet[(chunk >> 18) & 0x3F]);
        out.push_back(kAlphabet[(chunk >> 12) & 0x3F]);
        out.push_back(left > 1 ? kAlphabet[(chunk >> 6) & 0x3F] : '=');
        out.push_back(left > 2 ? kAlphabet[chunk & 0x3F] : '=');
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text)
{
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int values[4];
        int padding = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + static_cast<std::size_t>(k)];
            // '=' is accepted in the last two places of the final group; elsewhere it reaches
            // decodeChar and fails.
            if (c == '=' && last && k >= 2) {
                values[k] = 0;
                ++padding;
                continue;
            }
            // A character after padding, as in "TQ=A", is refused.
            if (padding > 0) {
                return std::nullopt;
            }
            values[k] = decodeChar(c);
            if (values[k] < 0) {
                return std::nullopt;
            }
        }
        const std::uint32_t chunk =
            (static_cast<std::uint32_t>(values[0]) << 18) | (static_cast<std::uint32_t>(values[1]) << 12) |
            (static_cast<std::uint32_t>(values[2]) << 6) | static_cast<std::uint32_t>(values[3]);
        out.push_back(static_cast<std::uint8_t>(chunk >> 16));
        // Each '=' drops one byte, so "TQ==" gives back 0x4D alone.
        if (padding < 2) {
            out.push_back(static_cast<std::uint8_t>(chunk >> 8));
        }
        if (padding < 1) {
            out.push_back(static_cast<std::uint8_t>(chunk));
        }
    }
    return out;
}

} // namespace Foundation::detail
