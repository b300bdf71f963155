/*
 * Appends compact JSON straight onto a string, one value at a time. writeJson walks an existing
 * nlohmann tree through the same scalar writers, so escapes and number forms agree however a value
 * arrives. Failures take two routes: writeReal returns its error, while writeText only records the
 * first bad UTF-8 text in m_textError and carries on, so whoever drives the writer has to check
 * that before using the text. m_path holds the current position, which failure() turns into the
 * path of an error.
 */
#include "VexloHttpFetcher/JsonTextWriter.h"

#include <array>
#include <charconv>
#include <cmath>

#include "VexloHttpFetcher/JsonWriter.h"

namespace VexloHttpFetcher {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";
constexpr char kLowerHex[] = "0123456789abcdef";

std::string hexByte(unsigned char byte)
{
    return {kHex[byte >> 4], kHex[byte & 0x0F]};
}

/// The JSON library's message for a text that is not UTF-8.
EncodingError notUtf8(std::string description)
{
    return EncodingError{{}, "[json.exception.type_error.316] " + std::move(description)};
}

/// How a well-formed UTF-8 sequence at `at` ends, or where it breaks.
struct Utf8Sequence {
    std::size_t length = 0;   ///< its bytes, when well formed
    std::size_t brokenAt = 0; ///< else the byte that breaks it
    bool incomplete = false;  ///< or the text ends inside it
};

// The well-formed sequences of the Unicode standard (its table 3-7): a lead byte, then each
// following byte in the range its position allows.
Utf8Sequence utf8Sequence(std::string_view text, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    std::size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // Some leads narrow the second byte. After 0xE0 it must be at least 0xA0, or the code
        // point would have fitted in two bytes; after 0xED at most 0x9F, which keeps out the
        // surrogates U+D800 to U+DFFF.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // Likewise 0xF0 needs 0x90 or more, or three bytes would have done, and 0xF4 stops at 0x8F
        // because U+10FFFF is the highest code point.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        // A continuation byte (0x80 to 0xBF) cannot lead, 0xC0 and 0xC1 could only begin overlong
        // forms, and 0xF5 upwards would pass U+10FFFF.
        return {.brokenAt = at};
    }
    for (std::size_t i = 1; i < length; ++i) {
        // Running out of text is told apart from a wrong byte: E2 82 at the end of the text is
        // incomplete, while E2 28 breaks at the 28.
        if (at + i >= text.size()) {
            return {.incomplete = true};
        }
        const auto byte = static_cast<unsigned char>(text[at + i]);
        if (byte < low || byte > high) {
            return {.brokenAt = at + i};
        }
        // Only the second byte has special limits; those after it take the full continuation
        // range.
        low = 0x80;
        high = 0xBF;
    }
    return {.length = length};
}

} // namespace

void JsonTextWriter::writeNull()
{
    m_text.append("null");
}

void JsonTextWriter::writeBoolean(bool value)
{
    m_text.append(value ? "true" : "false");
}

void JsonTextWriter::writeInteger(std::int64_t value)
{
    // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot run
    // out of room. No terminator is written; written.ptr marks the end.
    std::array<char, 24> digits{};
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    m_text.append(digits.data(), written.ptr);
}

void JsonTextWriter::writeUnsigned(std::uint64_t value)
{
    std::array<char, 24> digits{};
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    m_text.append(digits.data(), written.ptr);
}

std::expected<void, EncodingError> JsonTextWriter::writeReal(double value)
{
    // Checked before anything is appended, so a failure leaves the text unchanged and the caller
    // can write something else in its place, as writeJson does.
    if (!std::isfinite(value)) {
        return std::unexpected(failure("Unable to encode a number that is not finite in JSON."));
    }
    // The JSON library's own number writer: the shortest text that reads back as the value.
    std::array<char, 64> digits{};
    const char* end = nlohmann::detail::to_chars(digits.data(), digits.data() + digits.size(), value);
    m_text.append(digits.data(), static_cast<std::size_t>(end - digits.data()));
    return {};
}

// Bytes that need no escape are copied in runs: plain marks where the current run starts while i
// moves ahead. For "a", a line feed and "b", the run "a" is appended, then the escape \n, and the
// append after the loop adds "b".
void JsonTextWriter::writeText(std::string_view text)
{
    m_text.push_back('"');
    std::size_t plain = 0; // the first byte not yet copied
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80) {
            const auto sequence = utf8Sequence(text, i);
            if (sequence.length == 0) {
                // An earlier error is kept. The loop then stops, but the uncopied rest, bad bytes
                // included, and the closing quote are still appended.
                if (!m_textError) {
                    m_textError = sequence.incomplete
                                      ? notUtf8("incomplete UTF-8 string; last byte: 0x" +
                                                hexByte(static_cast<unsigned char>(text.back())))
                                      : notUtf8("invalid UTF-8 byte at index " + std::to_string(sequence.brokenAt) +
                                                ": 0x" + hexByte(static_cast<unsigned char>(text[sequence.brokenAt])));
                }
                break;
            }
            i += sequence.length;
            continue;
        }
        if (byte >= 0x20 && byte != '"' && byte != '\\') {
            ++i;
            continue;
        }
        m_text.append(text, plain, i - plain);
        m_text.push_back('\\');
        switch (byte) {
        case '"':
        case '\\':
            m_text.push_back(static_cast<char>(byte));
            break;
        case '\b':
            m_text.push_back('b');
            break;
        case '\t':
            m_text.push_back('t');
            break;
        case '\n':
            m_text.push_back('n');
            break;
        case '\f':
            m_text.push_back('f');
            break;
        case '\r':
            m_text.push_back('r');
            break;
        default:
            m_text.append("u00");
            m_text.push_back(kLowerHex[byte >> 4]);
            m_text.push_back(kLowerHex[byte & 0x0F]);
            break;
        }
        // Steps past the escaped byte, which must not be copied again, and starts the next run
        // there.
        plain = ++i;
    }
    m_text.append(text, plain);
    m_text.push_back('"');
}

void JsonTextWriter::writeJson(const nlohmann::json& value)
{
    switch (value.type()) {
    case nlohmann::json::value_t::null:
        writeNull();
        return;
    case nlohmann::json::value_t::boolean:
        writeBoolean(value.get<bool>());
        return;
    case nlohmann::json::value_t::string:
        writeText(value.get_ref<const std::string&>());
        return;
    case nlohmann::json::value_t::number_integer:
        writeInteger(value.get<std::int64_t>());
        return;
    case nlohmann::json::value_t::number_unsigned:
        writeUnsigned(value.get<std::uint64_t>());
        return;
    case nlohmann::json::value_t::number_float:
        if (!writeReal(value.get<double>())) {
            writeNull(); // as the JSON library writes a number that is not finite
        }
        return;
    case nlohmann::json::value_t::array: {
        m_text.push_back('[');
        bool first = true;
        for (const auto& element : value) {
            if (!first) {
                m_text.push_back(',');
            }
            first = false;
            writeJson(element);
        }
        m_text.push_back(']');
        return;
    }
    case nlohmann::json::value_t::object: {
        // Its members are kept in key order already.
        m_text.push_back('{');
        bool first = true;
        for (const auto& [key, member] : value.items()) {
            if (!first) {
                m_text.push_back(',');
            }
            first = false;
            // Keys get the same escaping and UTF-8 check as text values, so a bad key also ends up
            // in m_textError.
            writeText(key);
            m_text.push_back(':');
            writeJson(member);
        }
        m_text.push_back('}');
        return;
    }
    default: // binary and discarded values, which no record holds
        m_text.append(value.dump());
        return;
    }
}

std::vector<std::string> JsonTextWriter::codingPath() const
{
    std::vector<std::string> path;
    path.reserve(m_path.size());
    for (const auto& entry : m_path) {
        // An element gives a component such as "[3]" and a member its bare key, the same form
        // JsonReader uses for its paths.
        if (entry.isElement) {
            path.push_back(detail::indexComponent(entry.index));
        } else {
            path.emplace_back(entry.key);
        }
    }
    return path;
}

EncodingError JsonTextWriter::failure(std::string description) const
{
    return EncodingError{codingPath(), std::move(description)};
}

} // namespace VexloHttpFetcher
