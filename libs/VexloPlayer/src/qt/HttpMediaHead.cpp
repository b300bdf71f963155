/*
 * Gathers body length, start and resource size from an answer's head, one line at a time. Each
 * line is trimmed and split at its first colon, and numbers go through one strict parser. Fields
 * persist between lines until a status line clears them.
 */
#include "HttpMediaHead.h"

#include <algorithm>
#include <charconv>

namespace VexloPlayer::detail {

namespace {

std::string_view trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

/// A plain decimal number, the whole text.
std::optional<std::uint64_t> number(std::string_view text)
{
    // With signs, blanks and empty text refused here, overflow is what remains for from_chars to
    // report: 18446744073709551616 gives no value.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

bool sameName(std::string_view name, std::string_view known)
{
    // Sizes are compared first, so std::equal cannot run past the end of `known`.
    return name.size() == known.size() && std::equal(name.begin(), name.end(), known.begin(), [](char a, char b) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(a) == lower(b);
           });
}

} // namespace

bool HttpMediaHead::ends(std::string_view line)
{
    return trimmed(line).empty();
}

void HttpMediaHead::read(std::string_view line)
{
    if (line.starts_with("HTTP/")) {
        *this = HttpMediaHead{};
        return;
    }
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) {
        return;
    }
    const std::string_view name = trimmed(line.substr(0, colon));
    const std::string_view value = trimmed(line.substr(colon + 1));
    if (sameName(name, "content-length")) {
        // An unreadable value also clears a length read earlier, while a bad range below leaves
        // start and total as they were.
        length = number(value);
        return;
    }
    constexpr std::string_view unit = "bytes ";
    if (!sameName(name, "content-range") || !value.starts_with(unit)) {
        return;
    }
    const std::string_view range = value.substr(unit.size());
    const auto dash = range.find('-');
    const auto slash = range.find('/');
    if (dash == std::string_view::npos || slash == std::string_view::npos || dash > slash) {
        return;
    }
    const auto first = number(trimmed(range.substr(0, dash)));
    const auto last = number(trimmed(range.substr(dash + 1, slash - dash - 1)));
    const auto size = number(trimmed(range.substr(slash + 1)));
    if (!first || !last || *last < *first || (size && *last >= *size)) {
        return;
    }
    start = first;
    total = size;
}

} // namespace VexloPlayer::detail
