#include "PlainHttpUrl.h"

#include <array>
#include <cstddef>

namespace Foundation::detail {

namespace {

// Longer texts are rare enough to leave to libcurl and its own length limit.
constexpr std::size_t kMaxLength = 2048;

constexpr bool isLower(char c)
{
    return c >= 'a' && c <= 'z';
}
constexpr bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
constexpr bool isHex(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Unreserved characters, sub-delimiters, ":", "@" and "/": libcurl keeps them all as written.
constexpr std::array<bool, 256> kPathCharacters = [] {
    std::array<bool, 256> table{};
    for (int c = 'a'; c <= 'z'; ++c) {
        table[static_cast<std::size_t>(c)] = true;
        table[static_cast<std::size_t>(c - 'a' + 'A')] = true;
    }
    for (int c = '0'; c <= '9'; ++c) {
        table[static_cast<std::size_t>(c)] = true;
    }
    for (const char c : std::string_view("-._~!$&'()*+,;=:@/")) {
        table[static_cast<unsigned char>(c)] = true;
    }
    return table;
}();

// The end of the path (at "?" or the end of the text) or, with `allowQuestionMark`, of the query,
// from `i`; npos at any other character or a "%" that starts no escape.
std::size_t scanPlain(std::string_view text, std::size_t i, bool allowQuestionMark)
{
    while (i < text.size()) {
        const char c = text[i];
        if (c == '%') {
            if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2])) {
                return std::string_view::npos;
            }
            i += 3;
        } else if (kPathCharacters[static_cast<unsigned char>(c)] || (allowQuestionMark && c == '?')) {
            ++i;
        } else {
            return c == '?' ? i : std::string_view::npos;
        }
    }
    return i;
}

// libcurl removes "." and ".." segments.
bool hasDotSegment(std::string_view path)
{
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        const std::string_view segment = path.substr(start, end - start);
        if (segment == "." || segment == "..") {
            return true;
        }
        start = end + 1;
    }
    return false;
}

} // namespace

std::optional<std::string> plainHttpUrl(std::string_view text)
{
    if (text.size() > kMaxLength) {
        return std::nullopt;
    }
    std::size_t i = 0;
    if (text.starts_with("https://")) {
        i = 8;
    } else if (text.starts_with("http://")) {
        i = 7;
    } else {
        return std::nullopt;
    }

    // Host: non-empty labels; the last one starts with a letter, so libcurl cannot take the host
    // for a (shortened or hexadecimal) IPv4 address and rewrite it.
    std::size_t labelStart = i;
    while (true) {
        std::size_t j = labelStart;
        while (j < text.size() && (isLower(text[j]) || isDigit(text[j]) || text[j] == '-')) {
            ++j;
        }
        if (j == labelStart) {
            return std::nullopt;
        }
        if (j < text.size() && text[j] == '.') {
            labelStart = j + 1;
            continue;
        }
        if (!isLower(text[labelStart])) {
            return std::nullopt;
        }
        i = j;
        break;
    }

    // Port: 1 to 65535 without leading zeros (libcurl rewrites those).
    if (i < text.size() && text[i] == ':') {
        ++i;
        const std::size_t digitsStart = i;
        long port = 0;
        while (i < text.size() && isDigit(text[i]) && i - digitsStart < 5) {
            port = port * 10 + (text[i] - '0');
            ++i;
        }
        if (i == digitsStart || text[digitsStart] == '0' || port > 65535 || (i < text.size() && isDigit(text[i]))) {
            return std::nullopt;
        }
    }

    const std::size_t authorityEnd = i;
    if (i == text.size()) {
        std::string out(text);
        out.push_back('/'); // libcurl writes the empty path as "/"
        return out;
    }
    if (text[i] != '/') {
        return std::nullopt;
    }
    const std::size_t pathEnd = scanPlain(text, i, false);
    if (pathEnd == std::string_view::npos || hasDotSegment(text.substr(authorityEnd, pathEnd - authorityEnd))) {
        return std::nullopt;
    }
    if (pathEnd < text.size()) {
        // A "?" with an empty query is dropped by libcurl: leave that to it.
        if (pathEnd + 1 == text.size() || scanPlain(text, pathEnd + 1, true) != text.size()) {
            return std::nullopt;
        }
    }
    return std::string(text);
}

} // namespace Foundation::detail
