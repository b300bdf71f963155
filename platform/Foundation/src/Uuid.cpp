/*
 * Makes random UUIDs, reads and writes their 36-character text form, and hashes them for use as
 * keys. A UUID is held as 16 bytes in the order of its text, so parsing and formatting walk both
 * from left to right.
 */
#include "Foundation/Uuid.h"

#include <random>

namespace Foundation {

namespace {

// Indexes into the text, while format counts bytes: the hyphen at index 8 follows byte 3, that is,
// eight hex digits.
constexpr std::array<int, 4> kHyphenPositions{8, 13, 18, 23};

int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::string format(const Uuid::Bytes& bytes, const char* digits)
{
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text.push_back('-');
        }
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 0x0F]);
    }
    return text;
}

} // namespace

// Builds a version 4 UUID: 128 random bits, of which six are then overwritten with the version and
// variant.
Uuid Uuid::random()
{
    // std::random_device reads the kernel's entropy source (getrandom / /dev/urandom) on Linux.
    thread_local std::random_device device;
    Bytes bytes{};
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        // Each 32-bit word fills four bytes, lowest byte first.
        const std::uint32_t word = device();
        for (std::size_t k = 0; k < 4; ++k) {
            bytes[i + k] = static_cast<std::uint8_t>(word >> (8 * k));
        }
    }
    // Byte 6 carries version 4 in its upper half, byte 8 the variant bits 10 at its top: 0xFF
    // turns into 0x4F and 0xBF.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    return Uuid(bytes);
}

// Takes upper and lower case, but only the hyphenated form; braces or missing hyphens fail.
std::expected<Uuid, Error> Uuid::parse(std::string_view text)
{
    const auto invalid = [&] {
        return std::unexpected(
            Error(ErrorCode::invalidUuid, "not a UUID: \"" + std::string(text.substr(0, 64)) + "\""));
    };
    if (text.size() != 36) {
        return invalid();
    }
    Bytes bytes{};
    std::size_t byteIndex = 0;
    for (std::size_t i = 0; i < text.size();) {
        bool hyphen = false;
        for (const int position : kHyphenPositions) {
            hyphen = hyphen || static_cast<std::size_t>(position) == i;
        }
        if (hyphen) {
            if (text[i] != '-') {
                return invalid();
            }
            ++i;
            continue;
        }
        const int high = hexValue(text[i]);
        // i + 1 stays inside the text: the length is 36 and digits are read in pairs between the
        // hyphens, the last at 34 and 35.
        const int low = hexValue(text[i + 1]);
        if (high < 0 || low < 0) {
            return invalid();
        }
        bytes[byteIndex++] = static_cast<std::uint8_t>((high << 4) | low);
        i += 2;
    }
    return Uuid(bytes);
}

std::string Uuid::uuidString() const
{
    return format(m_bytes, "0123456789ABCDEF");
}

std::string Uuid::lowercasedString() const
{
    return format(m_bytes, "0123456789abcdef");
}

bool Uuid::isNil() const
{
    for (const auto byte : m_bytes) {
        if (byte != 0) {
            return false;
        }
    }
    return true;
}

} // namespace Foundation

// Mixes in the bytes one after another, so their order matters. The multiplication may overflow,
// which for unsigned numbers simply wraps.
std::size_t std::hash<Foundation::Uuid>::operator()(const Foundation::Uuid& uuid) const noexcept
{
    std::size_t hash = 1469598103934665603ULL;
    for (const auto byte : uuid.bytes()) {
        hash = (hash ^ byte) * 1099511628211ULL;
    }
    return hash;
}
