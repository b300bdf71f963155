/*
 * Converts between the UTF-8 of standard strings and ICU's UTF-16 strings, in both directions,
 * keeping no state.
 */
#include "IcuText.h"

#include <unicode/unistr.h>

namespace Foundation::detail {

icu::UnicodeString toUnicode(std::string_view text)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string toUtf8(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

} // namespace Foundation::detail
