/*
 * Uses ICU to find positions in UTF-16 text: the boundaries between user-perceived characters, and
 * the first match of a regular expression. An ICU failure never reaches the caller as an error
 * code: the boundaries fall back to code points, and the search returns none.
 */
#include "IcuText.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>

namespace VexloDezedozUI::detail {

std::vector<std::int32_t> graphemeBoundaries(const icu::UnicodeString& text)
{
    std::vector<std::int32_t> boundaries{0};
    UErrorCode status = U_ZERO_ERROR;
    // The root locale keeps the boundaries the same whatever the user's language is.
    std::unique_ptr<icu::BreakIterator> iterator(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !iterator) {
        // Without a break iterator, code points stand in for characters.
        for (std::int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
            if (i != 0) {
                boundaries.push_back(i);
            }
        }
        // The loop stops before the end, so the length is added here; empty text keeps the single
        // 0.
        if (text.length() > 0) {
            boundaries.push_back(text.length());
        }
        return boundaries;
    }
    iterator->setText(text);
    // The first next() already moves past offset 0, which the vector starts with. The last
    // boundary before DONE is the text's length.
    for (std::int32_t position = iterator->next(); position != icu::BreakIterator::DONE; position = iterator->next()) {
        boundaries.push_back(position);
    }
    return boundaries;
}

std::optional<RegexMatch> findFirst(std::string_view pattern, const icu::UnicodeString& text)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::RegexMatcher matcher(fromUtf8(pattern), text, 0, status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    if (!matcher.find(status) || U_FAILURE(status)) {
        return std::nullopt;
    }
    const std::int32_t start = matcher.start(status);
    const std::int32_t end = matcher.end(status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    // The end is exclusive: b+ in "abbc" has start 1 and end 3, so length 2.
    return RegexMatch{start, end - start};
}

} // namespace VexloDezedozUI::detail
