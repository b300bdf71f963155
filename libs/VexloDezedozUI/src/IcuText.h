#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace VexloDezedozUI::detail {

// UTF-8 <-> ICU conversions and small ICU helpers shared by the text functions.

[[nodiscard]] inline icu::UnicodeString fromUtf8(std::string_view text)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
}

[[nodiscard]] inline std::string toUtf8(const icu::UnicodeString& text)
{
    std::string result;
    text.toUTF8String(result);
    return result;
}

/// UTF-16 offsets of the grapheme-cluster boundaries of `text`, the first 0 and the last its length.
[[nodiscard]] std::vector<std::int32_t> graphemeBoundaries(const icu::UnicodeString& text);

/// The first match of `pattern` in `text` (a search, not an anchored match): its start and
/// length in UTF-16 units, or none. An invalid pattern finds nothing.
struct RegexMatch {
    std::int32_t start = 0;
    std::int32_t length = 0;
};
[[nodiscard]] std::optional<RegexMatch> findFirst(std::string_view pattern, const icu::UnicodeString& text);

} // namespace VexloDezedozUI::detail
