/*
 * Percent-encodes text for the parts of a URL and decodes it again. The encoders share one loop
 * and differ only in the test for bytes that may stand as they are; other bytes become '%' and two
 * uppercase hex digits. Input counts as raw text, so a '%' is encoded too, and encoding a space
 * twice gives "%2520".
 */
#include "Foundation/UrlEncoding.h"

#include <string_view>

#include "Foundation/Utf8.h"

namespace Foundation::UrlEncoding {

namespace {

bool isUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

bool isSubDelimiter(unsigned char c)
{
    return std::string_view("!$&'()*+,;=").find(static_cast<char>(c)) != std::string_view::npos;
}

bool isPathCharacter(unsigned char c)
{
    return isUnreserved(c) || isSubDelimiter(c) || c == ':' || c == '@';
}

template <typename Allowed>
std::string encode(std::string_view text, Allowed allowed)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Needed for the table lookups below: a negative char would give a negative index.
        const auto c = static_cast<unsigned char>(ch);
        if (allowed(c)) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(kDigits[c >> 4]);
            out.push_back(kDigits[c & 0x0F]);
        }
    }
    return out;
}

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

} // namespace

// '/' is not in the allowed set, so it becomes "%2F" and cannot split the segment.
std::string encodePathSegment(std::string_view segment)
{
    return encode(segment, isPathCharacter);
}

std::string encodePath(std::string_view path)
{
    return encode(path, [](unsigned char c) { return isPathCharacter(c) || c == '/'; });
}

// '&' and '=' would break up the items and '+' is widely read as a space, so "a+b" becomes
// "a%2Bb".
std::string encodeQueryComponent(std::string_view component)
{
    return encode(component, [](unsigned char c) {
        if (c == '&' || c == '=' || c == '+') {
            return false;
        }
        return isPathCharacter(c) || c == '/' || c == '?';
    });
}

std::string encodeFragment(std::string_view fragment)
{
    return encode(fragment, [](unsigned char c) { return isPathCharacter(c) || c == '/' || c == '?'; });
}

// Gives all or nothing: a cut-off escape such as "%4", a digit that is not hex or a result that is
// not UTF-8 yields no value. A '+' stays a '+'.
std::optional<std::string> percentDecode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        out.push_back(static_cast<char>((high << 4) | low));
        i += 2;
    }
    // Checked on the whole output, since one character may span several escapes, as in "%C3%A9".
    if (!isValidUtf8(out)) {
        return std::nullopt;
    }
    return out;
}

} // namespace Foundation::UrlEncoding
