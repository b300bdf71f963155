/*
 * Changes the case of UTF-8 text through ICU and builds image names with a language suffix. Both
 * capitalizing functions lower the whole text first, then rebuild it one code point at a time and
 * raise only the chosen letters, under the default ICU locale.
 */
#include "VexloDezedozUI/StringExtensions.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>

#include "IcuText.h"

namespace VexloDezedozUI {
namespace {

// Returns a string rather than one character because upper-casing can lengthen the text: "ß"
// becomes "SS".
icu::UnicodeString upper(UChar32 character)
{
    icu::UnicodeString single(character);
    single.toUpper(icu::Locale::getDefault());
    return single;
}

icu::UnicodeString lowered(std::string_view text)
{
    auto unicode = detail::fromUtf8(text);
    unicode.toLower(icu::Locale::getDefault());
    return unicode;
}

} // namespace

std::string wordCapitalized(std::string_view text)
{
    const auto source = lowered(text);
    icu::UnicodeString result;
    bool insideWord = false;
    // moveIndex32 steps by code point, so a surrogate pair is never split.
    for (std::int32_t i = 0; i < source.length(); i = source.moveIndex32(i, 1)) {
        const UChar32 character = source.char32At(i);
        if (u_isalpha(character) && !insideWord) {
            result.append(upper(character));
            insideWord = true;
        } else {
            result.append(character);
            // Only white space ends a word: "jean-luc o'neil" gives "Jean-luc O'neil". A leading
            // digit does not start one, so "3d" gives "3D".
            if (u_isUWhiteSpace(character)) {
                insideWord = false;
            }
        }
    }
    return detail::toUtf8(result);
}

std::string firstCapitalized(std::string_view text)
{
    const auto source = lowered(text);
    icu::UnicodeString result;
    bool done = false;
    for (std::int32_t i = 0; i < source.length(); i = source.moveIndex32(i, 1)) {
        const UChar32 character = source.char32At(i);
        if (!done && u_isalpha(character)) {
            result.append(upper(character));
            done = true;
        } else {
            result.append(character);
        }
    }
    return detail::toUtf8(result);
}

// Joins name and language with an underscore: "logo" and "es" give "logo_es".
std::string localizedImageName(std::string_view name, std::string_view languageCode)
{
    if (languageCode.empty()) {
        return std::string(name);
    }
    return std::string(name) + "_" + std::string(languageCode);
}

std::string localizedImageName(std::string_view name)
{
    return localizedImageName(name, icu::Locale::getDefault().getLanguage());
}

} // namespace VexloDezedozUI
