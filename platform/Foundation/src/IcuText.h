/*
 * Declares the bridge between UTF-8 standard strings and ICU's UTF-16 strings.
 */
#pragma once

#include <string>
#include <string_view>

#include <unicode/unistr.h>

namespace Foundation::detail {

icu::UnicodeString toUnicode(std::string_view text);
std::string toUtf8(const icu::UnicodeString& text);

} // namespace Foundation::detail
