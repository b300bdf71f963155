#pragma once

#include <string_view>

namespace LocalService {

/// True for well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF) without NUL.
bool isUtf8(std::string_view text);

/// The longest prefix of at most `maxBytes` that does not end inside a UTF-8 sequence.
std::string_view utf8Prefix(std::string_view text, std::size_t maxBytes);

} // namespace LocalService
